#include "batch/batch_run.h"

#include <algorithm>
#include <ostream>

#include "batch/headless_runner.h"
#include "engine/conversion_run.h"
#include "engine/ddl_script.h"
#include "engine/kept_constraints.h"
#include "engine/resume/recovery_plan.h"
#include "engine/settings/connection_params.h"
#include "engine/settings/run_log_path.h"
#include "engine/settings/unattended_start.h"
#include "engine/settings/user_settings.h"
#include "engine/source_tables.h"
#include "engine/table_shaping.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm::batch {

namespace {
// The lines the window's log would end with after a run, for those who read both.
constexpr const char* kWindowLastLine = "Click 'Finish' to exit the wizard.";
}  // namespace

void BatchRun::writeLog() {
    platform::writeTextFile(logFile_, log_.lines);
}

// A run that an error or a stop ended leaves a log that says so, never the log of an
// earlier run.
void BatchRun::endLog(const std::optional<std::string>& error) {
    if (error)
        log_.append(*error);
    log_.append(engine::kEndTimeLine + services_.clock.nowText());
    try {
        writeLog();
    } catch (const Error&) {
        // The error being shown matters more; the log file keeps what it had.
    }
}

bool BatchRun::step(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Abort&) {
        endLog(std::nullopt);
    } catch (const Error& e) {
        endLog(e.what());
        showError(e.what());
    }
    return false;
}

bool BatchRun::interruptedBeforeRun() {
    if (!observer_.interruptRequested())
        return false;
    log_.append(engine::kInterruptedBeforeRun);
    endLog(std::nullopt);
    return true;
}

void BatchRun::connectSource() {
    engine::OracleLogin& login = settings_.oracle;
    if (login.password.empty() && login.passwordUnreadable)
        throw Error(engine::unreadablePasswordMessage("Oracle"));
    connections_.openSource(engine::oracleParams(login));
}

void BatchRun::connectTarget() {
    const std::string database = engine::targetDatabase(settings_.mysql, factory_);
    if (database.empty()) {
        log_.message(engine::kNoDatabaseName);
        log_.append(engine::kNoDatabaseName);
        throw Abort();
    }
    engine::MySqlLogin& login = settings_.mysql;
    if (login.password.empty() && login.passwordUnreadable)
        throw Error(engine::unreadablePasswordMessage("MySQL"));
    connections_.openTarget(engine::mySqlParams(login, database));
}

engine::RunPlan BatchRun::plan(const RunOptions& options) {
    std::vector<std::string> chosen;
    std::vector<std::string> missing;
    if (settings_.allTables) {
        chosen = catalogue_;
    } else {
        engine::ListedChoice choice = engine::chooseListed(catalogue_, settings_.tables);
        for (size_t pos : choice.chosen)
            chosen.push_back(catalogue_[pos]);
        missing = std::move(choice.missing);
    }
    // A bad number of jobs, or a table option that cannot be read or names what the source
    // lacks, stops the run here, before it starts.
    engine::RunPlan plan =
        engine::runPlanOf(settings_, chosen, std::move(missing), options.verifyOnly);
    plan.recovery = engine::recoveryPlanOf(settings_, settingsFile_);
    if (plan.table.shaping) {
        engine::checkShaping(*plan.table.shaping, catalogue_, connections_.oracledata);
        plan.shapingChecked = true;
    }
    return plan;
}

void BatchRun::writeDdl(const std::string& file) {
    const engine::RunPlan plan = this->plan({});
    runStarted_ = true;
    engine::TableWorkspace window = connections_.workspace();
    const std::vector<std::string> lines = engine::ddlScript(plan, window);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    platform::replaceFile(platform::pathFromUtf8(file), text, 0644);
    const size_t tables = plan.tables.size();
    log_.append("The statements of " + std::to_string(tables) +
                (tables == 1 ? " table are" : " tables are") + " written to " + file +
                "; nothing was sent to MySQL");
    // Each table's statements are written; a listed table the source lacks is not.
    outcome_ = engine::RunOutcome{};
    for (const engine::PlannedTable& t : plan.tables) {
        outcome_->tables.push_back({t.oracleName, t.refusal ? engine::TableResult::Failed
                                                            : engine::TableResult::Converted});
    }
    for (const std::string& T : plan.missing)
        outcome_->tables.push_back({T, engine::TableResult::Failed});
    log_.append(engine::kEndTimeLine + services_.clock.nowText());
    writeLog();
}

void BatchRun::convert(const RunOptions& options) {
    if (options.check) {
        check(options);
        return;
    }
    if (options.ddlFile) {
        writeDdl(*options.ddlFile);
        return;
    }
    engine::RunPlan plan = this->plan(options);
    // A resume that is refused stops the run before it starts.
    engine::readEarlierRun(plan, connections_.mysql);
    runStarted_ = true;
    engine::RunConnections run{connections_.workspace(), connections_.refusal, factory_};
    outcome_ = engine::runConversion(plan, run, observer_);
    if (outcome_->end == engine::RunOutcome::End::Stopped)
        throw Abort();
    log_.append(engine::kEndTimeLine + services_.clock.nowText());
    writeLog();
    log_.append(kWindowLastLine);
}

void BatchRun::saveSettings() {
    try {
        engine::writeUserSettings(services_, settings_);
    } catch (const Error& e) {
        showError(e.what());
    }
}

int BatchRun::run(const std::string& named, const RunOptions& options) {
    engine::makeUserFolder(services_.folders);
    // The settings of the last run stand where the file leaves a value out or a bad value
    // stops the reading; the run's settings are the saved ones at its end.
    try {
        if (const auto stored = engine::readUserSettings(services_, settings_))
            settings_ = *stored;
    } catch (const Error& e) {
        showError(e.what());
    }
    if (options.liveProgress) {
        log_.showLiveProgress(
            [this](const std::string& table) -> std::optional<long long> {
                return connections_.oracle.source().estimatedRows(table);
            },
            options.terminalColumns);
    }
    const int status = convertFile(named, options);
    saveSettings();
    return status;
}

int BatchRun::convertFile(const std::string& named, const RunOptions& options) {
    const std::filesystem::path settingsFile = platform::pathFromUtf8(named);
    settingsFile_ = settingsFile;
    logFile_ = engine::runLogPath(settingsFile);
    if (const auto refusal = engine::takeRunLock(named, services_.folders.appDataFolder(), lock_)) {
        showError(*refusal);
        return kNotStarted;
    }
    log_.append(engine::kStartTimeLine + services_.clock.nowText());
    try {
        file_ = engine::loadSettingsFile(settingsFile);
    } catch (const Error& e) {
        // Schedulers read the error stream: what the log says is said there too.
        log_.append(e.what());
        try {
            writeLog();
        } catch (const Error& w) {
            showError(w.what());
        }
        log_.flush(true);
        for (size_t i = 1; i < log_.lines.size(); ++i)
            err_ << "Error: " << log_.lines[i] << '\n';
        return kNotStarted;
    }
    // From here on the log file is this run's: an earlier run's log never stands for it.
    try {
        writeLog();
    } catch (const Error& e) {
        showError(e.what());
        log_.flush(true);
        return kNotStarted;
    }
    if (step([&] {
            engine::readSettingsFile(file_, services_.secrets, options.overrides, settings_);
        })) {
        const int startErrors = errors_;
        // The steps the window's Next goes through, each after a look for a request to end.
        const bool ran =
            !interruptedBeforeRun() && step([&] { connectSource(); }) && !interruptedBeforeRun() &&
            step([&] { connectTarget(); }) && !interruptedBeforeRun() &&
            step([&] { catalogue_ = engine::sourceTables(connections_.oracle.session()); }) &&
            !interruptedBeforeRun() && step([&] { convert(options); });
        // An error after the tables went through, such as a log file that cannot be
        // written, must not leave the run looking like a success.
        const bool runErrors = !ran || errors_ > startErrors;
        log_.flush(true);
        if (outcome_ && !outcome_->clean())
            err_ << (checking_ ? checkFailureLine()
                               : engine::failureLine(outcome_->failedTables(), outcome_->total()))
                 << '\n';
        else if (outcome_ && outcome_->rowsSetAside() > 0)
            err_ << engine::setAsideLine(outcome_->rowsSetAside()) << '\n';
        if (!runStarted_) {
            if (!observer_.interruptRequested())
                return kNotStarted;
            err_ << "Error: " << engine::kInterruptedBeforeRun << '\n';
            return kTableFailed;
        }
        if (!outcome_ || !outcome_->clean() || runErrors)
            return kTableFailed;
        return outcome_->rowsSetAside() > 0 ? kRowsSetAside : kAllConverted;
    }
    log_.flush(true);
    return kNotStarted;
}

}  // namespace qm::batch
