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
    context.stopRequested = [this] {
        ui_.processPendingEvents();
        return checkInterrupt();
    };
    long number = 1;
    std::vector<engine::TableReport> reports;
    for (const engine::PlannedTable& t : plan.tables) {
        if (t.refusal) {
            log_.append(*t.refusal);
            log_.append("");
            continue;
        }
        log_.append("Check table " + t.oracleName + "... ");
        context.rowsRead = [this, &t](long long n) {
            log_.replaceLast("Check table " + t.oracleName + " " + std::to_string(n) + " Rows ");
        };
        ui_.processPendingEvents();
        reports.push_back(engine::checkTable(t, plan.table, window, context));
        const std::vector<std::string> lines = engine::tableReportLines(reports.back(), number);
        log_.replaceLast(lines.front());
        for (size_t i = 1; i < lines.size(); ++i)
            log_.append(lines[i]);
    }
    log_.append(engine::checkSummaryLine(reports));
}

}  // namespace qm::shell
