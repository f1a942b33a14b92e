// The main window: the conversion wizard.
//
// `Wizard` owns the window's controls (as data, see form_model.h) and the wizard state,
// and carries the handlers that the controls' click actions run. It knows nothing of Qt:
// the UI layer draws `form()` and calls the handlers through `click()`; tests call them
// directly. Handlers report failures by throwing; `click()` is the edge where an error is
// shown to the user.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/client_dataset.h"
#include "db/driver.h"
#include "db/sql_connection.h"
#include "db/sql_dataset.h"
#include "engine/copy_rows.h"
#include "engine/job_connections.h"
#include "engine/resume/recovery_plan.h"
#include "engine/run_log.h"
#include "engine/run_plan.h"
#include "engine/settings/key_value_list.h"
#include "engine/settings/unattended_start.h"
#include "engine/table_steps.h"
#include "engine/target_tables.h"
#include "platform/run_lock.h"
#include "platform/services.h"
#include "shell/form_model.h"
#include "shell/ui_port.h"

namespace qm::shell {

class Wizard {
public:
    struct Options {
        std::vector<std::string> args;  // command-line arguments, without the program
        std::string helpUrl;            // address of the help page
        // The unattended run's verification: as its settings file says, on for this run,
        // or only verification (the listed tables are compared, nothing is copied).
        enum class Verify { AsSettings, On, Only } verify = Verify::AsSettings;
        // The unattended run's parallel jobs, when the command line sets them (the
        // settings file's "jobs" otherwise).
        std::optional<int> jobs = std::nullopt;
    };

    Wizard(UiPort& ui, platform::Services& services, db::ConnectionFactory& connections,
           Options options);
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    Form& form() { return form_; }
    const Form& form() const { return form_; }
    Control& operator[](std::string_view name) { return form_[name]; }

    // Runs the click (or double-click) action of a control, showing any error it raises.
    void click(std::string_view control);
    void dblClick(std::string_view control);

    // Start-up and shut-down (the settings remembered per user are read and written).
    void start();
    void shutDown();

    // Navigation.
    void showStep(int n);
    void next();
    void back();
    void leaveTableChoice();
    void finish();
    void confirmClose();
    void showHelp();
    void closeOrStop();

    // Leave actions of steps 2 to 5.
    void connectSource();
    void connectTarget();
    void loadSourceTables();
    void runConversion();

    // Table choice at step 5.
    void addTables();
    void addAllTables();
    void removeTables();
    void removeAllTables();
    // Step 5's Check: the selected tables read once and held against their MySQL types;
    // the report is shown on the log page, and Back returns to the table choice.
    void checkTables();

    // The conversion run's Stop button, the row transfer.
    void askToStop();
    std::optional<std::string> copyRows(db::ClientDataSet& source, db::ClientDataSet& target,
                                        const std::string& oracleName, const std::string& mySqlName,
                                        engine::RunLog& log);
    // The parallel jobs of the run, from step 4's box; qm::Error when it holds no whole
    // number from 1 to RunPlan::kMostJobs.
    int parallelJobs() const;
    // With several jobs, a table of at least this many rows is copied in ranges at once
    // (a settings file's split_rows; the window has no box for it).
    void setSplitRows(long long rows) { splitRows_ = rows; }
    // The table step 5 points at: the first selected entry of the list of tables to
    // convert, else of the available ones; nothing when neither has one selected.
    std::optional<std::string> chosenTable() const;
    // The columns of a source table, from the dictionary on the window's connection.
    std::vector<engine::SourceColumn> sourceColumns(const std::string& table);
    // The table options the run follows: read from the saved settings or the settings
    // file, and written back with them unchanged.
    const std::vector<engine::OptionLine>& copyOptions() const { return copyOptions_; }
    void setCopyOptions(std::vector<engine::OptionLine> options) {
        copyOptions_ = std::move(options);
    }
    // The run log shown on the last page.
    engine::RunLog& runLog() { return log_; }

    // The access mode choice switches the remote host box on and off.
    void accessModeChanged();

    // Applies the step-5 rule for Next: enabled only while tables are selected.
    void applyNextRule();

    // The one-shot Next timer of the unattended run.
    void setNextTimerEnabled(bool on);
    bool nextTimerEnabled() const { return nextTimerEnabled_; }
    static constexpr int kNextTimerIntervalMs = 1000;

    // The step on screen (1 to 6).
    int step() const { return currentStep_; }
    // Shows step `n` as if Next had led there (for the tools that draw every page).
    void goToStep(int n);
    // Started with arguments: the unattended run of the settings file they name.
    bool batchMode() const { return batchMode_; }
    // Sets the language of the texts and applies it ("en" is the one there is).
    void setLanguage(const std::string& language);
    const std::string& language() const { return uiLanguage_; }
    // A confirmed Stop that the run or the next Next has not acted on yet.
    bool stopRequested() const { return stopRequested_; }
    // Whether a conversion run started, whether one is under way, and how many tables of
    // the last one had errors (-1 until a run has ended).
    bool runStarted() const { return runStarted_; }
    bool runActive() const { return runActive_; }
    int failedTables() const { return failedTables_; }
    // Start-up decided that the program ends as soon as start-up has finished.
    bool terminateRequested() const { return terminateRequested_; }
    // The program was asked to end (SIGINT, SIGTERM): a run under way stops like a
    // confirmed Stop but still writes its closing lines, and the window then closes.
    bool interrupted() const { return interrupted_; }
    void interrupt();
    // The window is being closed: a run under way stops at its next check, as after a
    // confirmed Stop, instead of writing on unseen until its last table.
    void closingDuringRun() {
        if (runActive_)
            stopRequested_ = true;
    }
    static constexpr const char* kInterruptedBeforeRun = engine::kInterruptedBeforeRun;
    // Polled by the run for a pending request to end (the program's signals).
    void setInterruptSignal(std::function<bool()> signal) { interruptSignal_ = std::move(signal); }

private:
    // The window's connections and datasets, wired as a run's are everywhere.
    engine::JobConnections own_;

public:
    db::SqlConnection& oracleconn = own_.oracle;
    db::ClientDataSet& oracledata = own_.oracledata;
    db::SqlConnection& mysqlconnect = own_.mysql;
    db::SqlDataSet& mysqlexec = own_.mysqlexec;
    db::ClientDataSet& mysqldata = own_.mysqldata;
    // What the target buffer records of a refused row.
    engine::RowRefusal& rowRefusal = own_.refusal;
    // The table operations (the statements they assemble go on the clipboard).
    engine::TargetTables& targetTables() { return own_.tables; }

    UiPort& ui() { return ui_; }
    platform::Services& services() { return services_; }
    const std::vector<std::string>& args() const { return options_.args; }

private:
    class LogView : public engine::RunLog {
    public:
        explicit LogView(Form& form) : form_(form) {}
        void append(const std::string& line) override;
        std::string last() const override;
        void replaceLast(const std::string& line) override;

    private:
        Form& form_;
    };

    void wireActions();
    // The unattended run: the settings file's values into the controls, and the table
    // choice at step 5.
    void applyBatchSettings(const engine::KeyValueList& file);
    void chooseBatchTables();
    void applyLanguage();
    void loadSettings();
    void saveSettings();
    void unattendedNext();

    bool checkInterrupt();
    void pressNext();
    bool endChainIfInterrupted();
    // Runs `action`; an error or stop that ends it also finishes the unattended run's log
    // file with the error's message.
    void withBatchLog(const std::function<void()>& action);
    void finishBatchLog(const std::optional<std::string>& error);
    // The run the controls ask for; qm::Error when the jobs box holds no number a run takes.
    engine::RunPlan runPlan() const;
    // The window's own connections and datasets, as a table's steps use them.
    engine::TableWorkspace workspace();
    void writeBatchLog();
    void startUnattended();
    void continueUnattended();

    UiPort& ui_;
    platform::Services& services_;
    db::ConnectionFactory& connections_;
    Options options_;
    // State the handlers share.
    int currentStep_ = 1;
    bool batchMode_ = false;
    std::string uiLanguage_;
    bool stopRequested_ = false;
    bool runStarted_ = false;
    bool runActive_ = false;
    int failedTables_ = -1;
    bool terminateRequested_ = false;
    // Tables the unattended table choice looked for and the source does not have; the
    // next run reports each as failed.
    std::vector<std::string> missingTables_;
    bool interrupted_ = false;
    std::function<bool()> interruptSignal_;
    long long splitRows_ = engine::RunPlan::kDefaultSplitRows;
    std::vector<engine::OptionLine> copyOptions_;
    // The journal and reject files a settings file asks for (resume=1, max_rejects=N); none
    // for a run from the window's own choices.
    std::optional<engine::RecoveryPlan> recovery_;
    bool checkShown_ = false;  // the log page shows a check's report, not a run's
    // The click action of the Close button: a question to close, or to stop the run.
    std::function<void()> closeOrStopAction_;
    Form form_{"aaform1"};
    bool nextTimerEnabled_ = false;
    int nextDepth_ = 0;
    bool interruptLogged_ = false;
    LogView log_{form_};
    // Set when the settings file's password could not be decrypted for this user and its
    // box was given the empty password instead; cleared once a password is typed in.
    bool oraclePasswordUndecrypted_ = false;
    bool mySqlPasswordUndecrypted_ = false;
    // The table choice the unattended run's settings file makes at step 5.
    struct BatchTables {
        bool all = true;
        std::vector<std::string> listed;
    } batchTables_;
    // Held from the unattended start to the end of the program: a second run of the same
    // settings file is refused meanwhile.
    std::optional<platform::RunLock> runLock_;
};

}  // namespace qm::shell
