#include "shell/wizard.h"

#include "engine/settings/user_settings.h"
#include "platform/error.h"
#include "shell/english_texts.h"
#include "shell/error_display.h"
#include "shell/wizard_layout.h"

namespace qm::shell {

namespace {
// Keyboard focus on arrival at each step (index = step); empty: not moved.
const char* const kStepFocus[] = {
    "", "", "edtservice", "edtdatabase", "processtable", "availabletables", ""};
}  // namespace

Wizard::Wizard(UiPort& ui, platform::Services& services, db::ConnectionFactory& connections,
               Options options)
    : own_(connections, services.clipboard),
      ui_(ui),
      services_(services),
      connections_(connections),
      options_(std::move(options)) {
    buildMainFormLayout(form_);
    form_["english"].items = englishTextTable(options_.helpUrl);
    wireActions();
}

void Wizard::wireActions() {
    auto on = [this](const char* name, void (Wizard::*handler)()) {
        form_[name].onClick = [this, handler] { (this->*handler)(); };
    };
    on("btnext", &Wizard::next);
    on("btback", &Wizard::back);
    on("btcancel", &Wizard::closeOrStop);
    on("bthelp", &Wizard::showHelp);
    on("Image1", &Wizard::showHelp);
    on("step2", &Wizard::connectSource);
    on("step3", &Wizard::connectTarget);
    on("step4", &Wizard::loadSourceTables);
    on("step5", &Wizard::runConversion);
    on("step6", &Wizard::finish);
    on("bkstep5", &Wizard::leaveTableChoice);
    on("accessmode", &Wizard::accessModeChanged);
    on("Button1", &Wizard::addTables);
    on("Button2", &Wizard::addAllTables);
    on("Button3", &Wizard::removeTables);
    on("Button4", &Wizard::removeAllTables);
    on("btcheck", &Wizard::checkTables);
    form_["availabletables"].onDblClick = [this] { addTables(); };
    form_["selecttables"].onDblClick = [this] { removeTables(); };
}

void Wizard::click(std::string_view control) {
    runClick(ui_, form_, control);
}

void Wizard::dblClick(std::string_view control) {
    runDblClick(ui_, form_, control);
}

void Wizard::start() {
    engine::makeUserFolder(services_.folders);
    batchMode_ = !options_.args.empty();
    uiLanguage_ = "en";
    applyLanguage();
    stopRequested_ = false;
    closeOrStopAction_ = [this] { confirmClose(); };
    form_.caption = kApplicationTitle;
    // An error here is shown, and start-up still ends with step 1 on screen.
    runGuarded(ui_, [this] { loadSettings(); });
    if (batchMode_)
        runGuarded(ui_, [this] { startUnattended(); });
    currentStep_ = 1;
    Control& panel4 = form_["Panel4"];
    panel4.rect.x = 1;
    panel4.rect.y = 1;
    showStep(currentStep_);
}

void Wizard::shutDown() {
    saveSettings();
}

void Wizard::setLanguage(const std::string& language) {
    uiLanguage_ = language;
    applyLanguage();
}

void Wizard::goToStep(int n) {
    currentStep_ = n;
    showStep(n);
}

void Wizard::applyLanguage() {
    if (uiLanguage_ != "en")
        return;
    const std::vector<std::string>& table = form_["english"].items;
    for (const auto& c : form_.controls()) {
        switch (c->kind) {
            case ControlKind::Label:
            case ControlKind::RadioGroup:
            case ControlKind::GroupBox:
            case ControlKind::CheckBox:
                c->text = lookupText(table, c->name);
                break;
            default:
                break;
        }
    }
    form_["btcreatebat"].text = "Create Shortcut File";
    // The language table's lines are fixed; the verification box, the constraints box and
    // the parallel jobs have their captions here.
    form_["chkverify"].text = "Verify copied rows";
    form_["chkconstraints"].text = "Keep keys and constraints";
    form_["Labeljobs"].text = "Parallel jobs:";
}

void Wizard::showStep(int n) {
    Control& back = form_["btback"];
    Control& next = form_["btnext"];
    Control& cancel = form_["btcancel"];
    Control& help = form_["bthelp"];
    back.enabled = next.enabled = cancel.enabled = help.enabled = true;
    next.text = "Next >";
    if (n == 1)
        back.enabled = false;
    if (n == 6) {
        back.enabled = false;
        next.text = "Finish";
        cancel.enabled = false;
        help.enabled = false;
    }
    form_["pg"].activePage = n - 1;
    for (int i = 1; i <= 6; ++i)
        form_["Label" + std::to_string(i)].bold = false;
    form_["Label" + std::to_string(n)].bold = true;
    if (n == 5)
        applyNextRule();
    if (n >= 1 && n <= 6 && *kStepFocus[n] != '\0')
        form_.setFocus(kStepFocus[n]);
}

void Wizard::applyNextRule() {
    if (currentStep_ == 5)
        form_["btnext"].enabled = !form_["selecttables"].items.empty();
}

void Wizard::next() {
    // The unattended chain presses Next inside Next; the outermost press finishes the log
    // file when an error ends the chain.
    if (batchMode_ && nextDepth_ == 0) {
        ++nextDepth_;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{nextDepth_};
        withBatchLog([this] { pressNext(); });
        return;
    }
    pressNext();
}

void Wizard::withBatchLog(const std::function<void()>& action) {
    try {
        action();
    } catch (const Abort&) {
        finishBatchLog(std::nullopt);
        throw;
    } catch (const Error& e) {
        finishBatchLog(e.what());
        throw;
    }
}

// An unattended run that an error or a stop ended leaves a log that says so, never the
// log of an earlier run. The error itself is still shown as any error is.
void Wizard::finishBatchLog(const std::optional<std::string>& error) {
    if (!batchMode_)
        return;
    if (error)
        log_.append(*error);
    log_.append("The end time:" + services_.clock.nowText());
    try {
        writeBatchLog();
    } catch (const Error&) {
        // The error being shown matters more; the log file keeps what it had.
    }
}

void Wizard::pressNext() {
    switch (currentStep_) {
        case 2:
            connectSource();
            break;
        case 3:
            connectTarget();
            break;
        case 4:
            loadSourceTables();
            break;
        case 5:
            runConversion();
            break;
        case 6:
            finish();
            break;
        default:
            break;
    }
    const bool stopped = stopRequested_;
    if (!stopped) {
        if (currentStep_ < 6) {
            ++currentStep_;
            showStep(currentStep_);
        } else if (!batchMode_) {
            currentStep_ = 1;
            showStep(currentStep_);
        }
    }
    if (batchMode_) {
        continueUnattended();
    } else if (stopped) {
        // The stop has been acted on: the wizard stays with the stopped run. A request
        // left pending would keep every later Next from moving on. (Unattended it stays
        // set, so that the step chain does not start the run a second time.)
        stopRequested_ = false;
    }
}

void Wizard::back() {
    // From a check's report back to the table choice, its lists as they were.
    if (checkShown_) {
        checkShown_ = false;
        memo::clear(form_["sc"]);
        showStep(currentStep_);
        return;
    }
    if (currentStep_ == 5)
        leaveTableChoice();
    // Going back leaves a stopped run behind; a pending stop must not hold the next run.
    // While the run is still under way (Back is usable once Stop is confirmed), the stop
    // must stay set so that the run does end.
    if (!runActive_)
        stopRequested_ = false;
    --currentStep_;
    showStep(currentStep_);
}

void Wizard::leaveTableChoice() {
    list::clear(form_["availabletables"]);
    list::clear(form_["selecttables"]);
}

void Wizard::finish() {
    memo::clear(form_["sc"]);
    list::clear(form_["selecttables"]);
    ui_.closeMainWindow();
}

void Wizard::unattendedNext() {
    setNextTimerEnabled(false);
    next();
}

void Wizard::setNextTimerEnabled(bool on) {
    if (on == nextTimerEnabled_)
        return;
    nextTimerEnabled_ = on;
    if (on) {
        ui_.startTimer(kNextTimerIntervalMs, [this] {
            if (nextTimerEnabled_)
                runGuarded(ui_, [this] { unattendedNext(); });
        });
    }
}

void Wizard::confirmClose() {
    if (ui_.askYesNo(form_["queryclose"].text, "Information"))
        ui_.closeMainWindow();
}

void Wizard::showHelp() {
    services_.opener.open(form_["helpurl"].text);
}

void Wizard::closeOrStop() {
    if (closeOrStopAction_)
        closeOrStopAction_();
}

}  // namespace qm::shell
