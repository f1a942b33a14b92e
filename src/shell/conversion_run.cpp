// Step 5's leave action: the conversion run, its Stop button and its log.
#include <utility>

#include "engine/conversion_run.h"
#include "engine/run_plan.h"
#include "engine/settings/conversion_settings.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "shell/settings_binding.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {
// The run as the window sees it: its log is the memo, its events the window's own, its
// Stop the Stop button's.
class WindowObserver : public engine::RunObserver {
public:
    WindowObserver(engine::RunLog& log, UiPort& ui, std::function<bool()> interrupted,
                   const bool& stopRequested)
        : log_(log), ui_(ui), interrupted_(std::move(interrupted)), stop_(stopRequested) {}
    engine::RunLog& log() override { return log_; }
    void pumpEvents() override { ui_.processPendingEvents(); }
    bool stopRequested() override { return stop_; }
    bool interruptRequested() override { return interrupted_(); }

private:
    engine::RunLog& log_;
    UiPort& ui_;
    std::function<bool()> interrupted_;
    // A reference, not a copy: the flag changes while pumpEvents handles a click on Stop, and the
    // next stopRequested call has to see it.
    const bool& stop_;
};
}  // namespace

// The lines are kept in the memo "sc" itself, and writeBatchLog saves the same memo's items, so
// whatever is cleared or replaced there is missing from the log file too.
void Wizard::LogView::append(const std::string& line) {
    memo::append(form_["sc"], line);
}
std::string Wizard::LogView::last() const {
    return memo::last(form_["sc"]);
}
void Wizard::LogView::replaceLast(const std::string& line) {
    memo::replaceLast(form_["sc"], line);
}

// Yes only raises the flag; the run ends once the engine asks for it through the observer or the
// copy callback. The button is bound to confirmClose at the same time, so a second click asks
// about closing, not about stopping again. No withdraws a request already raised.
void Wizard::askToStop() {
    if (ui_.askYesNo("Stop", "Info")) {
        stopRequested_ = true;
        form_["btback"].enabled = true;
        form_["btcancel"].text = "Close";
        closeOrStopAction_ = [this] { confirmClose(); };
    } else {
        stopRequested_ = false;
    }
}

// Asks the signal only until it has fired once: interrupted_ then stays set, so repeated polling
// calls interrupt() no second time. interruptSignal_ may be empty.
bool Wizard::checkInterrupt() {
    if (!interrupted_ && interruptSignal_ && interruptSignal_())
        interrupt();
    return interrupted_;
}

void Wizard::interrupt() {
    interrupted_ = true;
    // A run ends with its closing lines and then closes the window; without a run the
    // window closes now.
    if (runActive_)
        stopRequested_ = true;
    else
        ui_.closeMainWindow();
}

std::optional<std::string> Wizard::copyRows(db::ClientDataSet& source, db::ClientDataSet& target,
                                            const std::string& oracleName,
                                            const std::string& mySqlName, engine::RunLog& log) {
    // checkInterrupt stands first because it may itself raise stopRequested_; the copy ends on
    // either.
    engine::CopyContext context{targetTables(), [this] { ui_.processPendingEvents(); },
                                [this] { return checkInterrupt() || stopRequested_; }, rowRefusal};
    return engine::copyRows(source, target, oracleName, mySqlName, log, context);
}

int Wizard::parallelJobs() const {
    return engine::parallelJobs(form_["edtjobs"].text);
}

// The row splitting and copy options are taken from members and laid over what the form gives.
// Verifying alone and the recovery setting count in batch mode only, so an interactive run ignores
// them.
engine::RunPlan Wizard::runPlan() const {
    engine::ConversionSettings settings = settingsFromForm(form_);
    settings.splitRows = splitRows_;
    settings.copyOptions = copyOptions_;
    engine::RunPlan plan =
        engine::runPlanOf(settings, form_["selecttables"].items, missingTables_,
                          batchMode_ && options_.verify == Options::Verify::Only);
    if (batchMode_ && recovery_)
        plan.recovery = *recovery_;
    return plan;
}

void Wizard::runConversion() {
    const engine::RunPlan plan = runPlan();  // a bad number of jobs stops the run here
    form_["pg"].activePage = 5;
    // runPlan above reads this list; clearing it any earlier would hand the plan an empty one.
    missingTables_.clear();
    form_["btback"].enabled = false;
    form_["btnext"].enabled = false;
    Control& cancel = form_["btcancel"];
    cancel.text = "Stop";
    cancel.enabled = true;
    closeOrStopAction_ = [this] { askToStop(); };
    stopRequested_ = false;
    runStarted_ = true;
    runActive_ = true;
    // Clears the flag when the run leaves by an exception, Abort included. If it stayed set, a
    // later interrupt() would only ask a finished run to stop and leave the window open.
    struct ActiveGuard {
        bool& flag;
        ~ActiveGuard() { flag = false; }
    } activeGuard{runActive_};
    // -1 means no outcome yet, and it remains after a run that was stopped or threw.
    failedTables_ = -1;

    WindowObserver observer(
        log_, ui_, [this] { return checkInterrupt(); }, stopRequested_);
    engine::RunConnections run{workspace(), rowRefusal, connections_};
    const engine::RunOutcome outcome = engine::runConversion(plan, run, observer);
    // Leaving by Abort skips everything below: no end time is logged, no batch log is written here
    // and failedTables_ keeps its -1.
    if (outcome.end == engine::RunOutcome::End::Stopped) {
        stopRequested_ = false;
        throw Abort();
    }
    // The tables are done: closing the window from here on (the unattended end does) is
    // no request to stop them.
    runActive_ = false;
    failedTables_ = outcome.failedTables();
    if (batchMode_) {
        // The end time has to be logged before the file is written to be part of it; the Label32
        // line appended at the end comes too late for the file and shows in the memo only.
        log_.append("The end time:" + services_.clock.nowText());
        writeBatchLog();
        ui_.closeMainWindow();
    } else if (interrupted_) {
        ui_.closeMainWindow();
    }
    log_.append(form_["Label32"].text);
}

engine::TableWorkspace Wizard::workspace() {
    return own_.workspace();
}

// The log goes to the path of the first argument with its extension exchanged, so "nightly.ini"
// gives "nightly.log". Without arguments there is no path to derive, and nothing is written.
void Wizard::writeBatchLog() {
    if (options_.args.empty())
        return;
    platform::writeTextFile(
        platform::replaceExtension(platform::pathFromUtf8(options_.args.front()), ".log"),
        form_["sc"].items);
}

}  // namespace qm::shell
