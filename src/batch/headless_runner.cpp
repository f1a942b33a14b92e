#include "batch/headless_runner.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <system_error>

#include "batch/live_progress.h"
#include "engine/conversion_run.h"
#include "engine/job_connections.h"
#include "engine/run_plan.h"
#include "engine/settings/connection_params.h"
#include "engine/settings/run_log_path.h"
#include "engine/settings/settings_file.h"
#include "engine/settings/unattended_start.h"
#include "engine/settings/user_settings.h"
#include "engine/source_tables.h"
#include "platform/error.h"
#include "platform/no_desktop.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm::batch {

namespace {

// The lines the window's log would end with after a run, for those who read both.
constexpr const char* kWindowLastLine = "Click 'Finish' to exit the wizard.";

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r')
            c = '\n';
    }
    return text;
}

// The run log: kept whole for the log file, and streamed to the output as its lines are
// completed; the last line may still change (a progress line), so it is printed only
// when the next one comes or the run is over.
class TerminalLog : public engine::LogLines {
public:
    TerminalLog(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void showLiveProgress(LiveProgress::Estimate estimate, LiveProgress::Columns columns) {
        live_.emplace(err_, std::move(estimate), std::move(columns));
    }
    // Prints the lines that can no longer change (with `all`, the last one too) and
    // redraws the live line below them.
    void flush(bool all) {
        const size_t complete = all ? lines.size() : (lines.empty() ? 0 : lines.size() - 1);
        if (live_ && (printed_ < complete || all))
            live_->clear();
        for (; printed_ < complete; ++printed_)
            out_ << lines[printed_] << '\n';
        out_.flush();
        if (!all && live_ && !lines.empty())
            live_->update(lines.back());
    }
    // Messages and errors go to the error stream, never over the live line.
    void message(const std::string& text) {
        if (live_)
            live_->clear();
        err_ << oneLine(text) << '\n';
    }

private:
    std::ostream& out_;
    std::ostream& err_;
    size_t printed_ = 0;
    std::optional<LiveProgress> live_;
};

class TerminalObserver : public engine::RunObserver {
public:
    TerminalObserver(TerminalLog& log, std::function<bool()> interruptRequested)
        : log_(log), interruptRequested_(std::move(interruptRequested)) {}
    engine::RunLog& log() override { return log_; }
    void pumpEvents() override { log_.flush(false); }
    bool stopRequested() override { return false; }  // nobody is there to press Stop
    bool interruptRequested() override {
        interrupted_ = interrupted_ || (interruptRequested_ && interruptRequested_());
        return interrupted_;
    }

private:
    TerminalLog& log_;
    std::function<bool()> interruptRequested_;
    bool interrupted_ = false;
};

struct RunOptions {
    engine::RunOverrides overrides;
    bool verifyOnly = false;
    bool liveProgress = false;
    std::function<int()> terminalColumns;
};

// One unattended run of a settings file: the steps the window's unattended run presses
// Next through, with the same log, on the engine alone.
class BatchRun {
public:
    BatchRun(platform::Services& services, db::ConnectionFactory& factory, std::ostream& out,
             std::ostream& err, std::function<bool()> interruptRequested)
        : services_(services),
          factory_(factory),
          err_(err),
          log_(out, err),
          observer_(log_, std::move(interruptRequested)),
          connections_(factory, clipboard_) {}

    // Runs the settings file `named`; the exit status.
    int run(const std::string& named, const RunOptions& options);

private:
    int convertFile(const std::string& named, const RunOptions& options);
    // Runs one step; an error ends the run with its message in the log file and on the
    // error stream. False when the run ended.
    bool step(const std::function<void()>& action);
    void endLog(const std::optional<std::string>& error);
    void writeLog();
    void showError(const std::string& message) {
        ++errors_;
        log_.message("Error: " + errorDisplayText(message));
    }
    // Asked to end before the conversion began: the log says so and the run ends.
    bool interruptedBeforeRun();
    void connectSource();
    void connectTarget();
    void convert(const RunOptions& options);
    void saveSettings();

    platform::Services& services_;
    db::ConnectionFactory& factory_;
    std::ostream& err_;
    TerminalLog log_;
    TerminalObserver observer_;
    platform::NoClipboard clipboard_;
    engine::JobConnections connections_;
    engine::ConversionSettings settings_;
    engine::KeyValueList file_;
    std::filesystem::path logFile_;
    std::optional<platform::RunLock> lock_;
    std::vector<std::string> catalogue_;
    std::optional<engine::RunOutcome> outcome_;
    bool runStarted_ = false;
    int errors_ = 0;
};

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
    engine::OracleSpec& spec = settings_.oracle;
    if (spec.password.empty() && spec.passwordUnreadable)
        throw Error(engine::unreadablePasswordMessage("Oracle"));
    connections_.openSource(engine::oracleParams(spec));
}

void BatchRun::connectTarget() {
    // What the settings leave empty the MySQL option files may name.
    std::string database = settings_.mysql.database;
    if (text::trim(database).empty())
        database = factory_.defaultDatabase(db::DriverKind::MySQL);
    if (text::trim(database).empty()) {
        log_.message(engine::kNoDatabaseName);
        log_.append(engine::kNoDatabaseName);
        throw Abort();
    }
    engine::MySqlSpec& spec = settings_.mysql;
    if (spec.password.empty() && spec.passwordUnreadable)
        throw Error(engine::unreadablePasswordMessage("MySQL"));
    connections_.openTarget(engine::mySqlParams(spec, database));
}

void BatchRun::convert(const RunOptions& options) {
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
    // A bad number of jobs stops the run here, before it starts.
    const engine::RunPlan plan =
        engine::runPlanOf(settings_, chosen, std::move(missing), options.verifyOnly);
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
    const std::filesystem::path appData = services_.folders.appDataFolder();
    if (!appData.empty()) {
        std::error_code ec;  // a folder that cannot be made is not worth stopping for
        if (!std::filesystem::is_directory(appData, ec))
            std::filesystem::create_directory(appData, ec);
    }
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
            err_ << engine::failureLine(outcome_->failedTables(), outcome_->total()) << '\n';
        if (!runStarted_) {
            if (!observer_.interruptRequested())
                return kNotStarted;
            err_ << "Error: " << engine::kInterruptedBeforeRun << '\n';
            return kTableFailed;
        }
        return outcome_ && outcome_->clean() && !runErrors ? kAllConverted : kTableFailed;
    }
    log_.flush(true);
    return kNotStarted;
}

}  // namespace

std::string headlessUsage() {
    return "Usage: quillmere-batch [OPTIONS] SETTINGS.qmset\n"
           "\n"
           "Converts the Oracle tables named in a settings file (written by the wizard's\n"
           "\"Create Shortcut File\") into MySQL, without a window. The run log is printed\n"
           "as it goes and saved next to the settings file with the extension .log.\n"
           "Questions are answered No; messages and errors go to standard error.\n"
           "\n"
           "  --verify       compare every copied table with its source after its rows\n"
           "                 (as the settings file's verify=1 does)\n"
           "  --verify-only  copy nothing: compare the listed tables as they are in MySQL\n"
           "                 with their source\n"
           "  --defaults-file=FILE  read the MySQL options (TLS, socket, timeouts) from\n"
           "                 FILE only, instead of /etc/my.cnf, /etc/mysql/my.cnf, ~/.my.cnf\n"
           "  --jobs N       copy up to N tables at once (1 to 64), each on connections\n"
           "                 of its own, and big tables in ranges at once (overrides\n"
           "                 the settings file's jobs=N; without either, 1)\n"
           "  --quiet        no live progress line on a terminal\n"
           "\n"
           "Exit status: 0 every table converted (and equal to its source), 1 a table\n"
           "failed or differs, or an error ended the run, 2 the run could not start\n"
           "(settings file, connection, table list).\n";
}

int runHeadless(const std::vector<std::string>& args, platform::Services& services,
                db::ConnectionFactory& connections, std::ostream& out, std::ostream& err,
                std::function<bool()> interruptRequested, bool liveProgress,
                std::function<int()> terminalColumns) {
    std::vector<std::string> files = args;
    RunOptions options;
    bool quiet = false;
    while (!files.empty() && files.front().starts_with("--")) {
        const std::string option = files.front();
        if (option == "--jobs" || option.starts_with("--jobs=")) {
            std::string value;
            if (option == "--jobs" && files.size() > 1) {
                value = files[1];
                files.erase(files.begin());
            } else if (option != "--jobs") {
                value = option.substr(7);
            }
            const std::optional<int> jobs = text::toInt(value);
            if (!jobs || *jobs < 1 || *jobs > engine::RunPlan::kMostJobs) {
                err << "Error: --jobs needs a whole number from 1 to " << engine::RunPlan::kMostJobs
                    << ", not \"" << value << "\"\n";
                return kNotStarted;
            }
            options.overrides.jobs = jobs;
        } else if (option == "--verify") {
            options.overrides.verify = true;
        } else if (option == "--verify-only") {
            options.overrides.verify = true;
            options.verifyOnly = true;
        } else if (option == "--quiet") {
            quiet = true;
        } else if (option.starts_with("--defaults-file=") && option.size() > 16) {
            // The program's main hands the file to the MySQL driver's options.
        } else {
            err << "Error: unknown option " << option << "\n" << headlessUsage();
            return kNotStarted;
        }
        files.erase(files.begin());
    }
    if (files.empty()) {
        err << headlessUsage();
        return kNotStarted;
    }
    // Refused before anything is read or written, the saved settings of its end included.
    if (const auto refusal =
            engine::runLogOverwritesSettings(platform::pathFromUtf8(files.front()))) {
        err << "Error: " << *refusal << '\n';
        return kNotStarted;
    }
    options.liveProgress = liveProgress && !quiet;
    options.terminalColumns = std::move(terminalColumns);
    BatchRun run(services, connections, out, err, std::move(interruptRequested));
    return run.run(files.front(), options);
}

}  // namespace qm::batch
