// Step 5's Check: what the conversion of the selected tables would meet, before it runs.
#include "engine/check/check_report.h"
#include "engine/check/table_check.h"
#include "engine/source_tables.h"
#include "engine/table_shaping.h"
#include "shell/wizard.h"

namespace qm::shell {

void Wizard::checkTables() {
    if (form_["selecttables"].items.empty()) {
        ui_.showMessage("Select the tables to check first.");
        return;
    }
    engine::RunPlan plan = runPlan();  // a bad number of jobs is refused here
    engine::TableWorkspace window = workspace();
    if (plan.table.shaping) {
        engine::checkShaping(*plan.table.shaping, engine::sourceTables(window.oracle.session()),
                             window.oracledata);
    }
    engine::CheckContext context = engine::prepareCheck(plan, window);
    memo::clear(form_["sc"]);
    form_["pg"].activePage = 5;
    for (int i = 1; i <= 6; ++i)
        form_["Label" + std::to_string(i)].bold = i == 6;
    for (const char* b : {"btback", "btnext", "btcancel"})
        form_[b].enabled = false;
    stopRequested_ = false;
    checkShown_ = true;
    struct Back {
        Wizard& w;
        ~Back() {
            // However the check ends, Back leads to the table choice and Close stays.
            w.form_["btback"].enabled = true;
            w.form_["btcancel"].enabled = true;
        }
    } back{*this};
    // The window's events are handled as each progress line is shown.
    context.stopRequested = [this] { return checkInterrupt(); };
    long number = 1;
    std::vector<engine::TableReport> reports;
    for (const engine::PlannedTable& t : plan.tables) {
        if (t.refusal) {
            log_.append(*t.refusal);
            log_.append("");
            continue;
        }
        reports.push_back(engine::checkTableInLog(t, plan.table, window, context, log_, number,
                                                  [this] { ui_.processPendingEvents(); }));
    }
    log_.append(engine::checkSummaryLine(reports));
}

}  // namespace qm::shell
