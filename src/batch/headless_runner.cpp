#include "batch/headless_runner.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

#include "batch/live_progress.h"
#include "batch/run_log_path.h"
#include "engine/run_plan.h"
#include "engine/target_tables.h"
#include "platform/no_desktop.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "shell/error_display.h"
#include "shell/wizard.h"

namespace qm::batch {

namespace {

class HeadlessUi : public shell::UiPort {
public:
    HeadlessUi(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void watch(const shell::Control& log) { log_ = &log; }

    bool askYesNo(const std::string& text, const std::string& caption) override {
        err_ << caption << ": " << text << " -> No\n";
        return false;
    }
    void showMessage(const std::string& text) override {
        if (live_)
            live_->clear();
        err_ << oneLine(text) << '\n';
    }
    void showError(const std::string& text) override {
        ++errors;
        if (live_)
            live_->clear();
        err_ << "Error: " << oneLine(text) << '\n';
    }
    void processPendingEvents() override {
        flush(false);
        if (live_ && log_ != nullptr && !log_->items.empty())
            live_->update(log_->items.back());
    }
    void showLiveProgress(LiveProgress::Estimate estimate, LiveProgress::Columns columns) {
        live_.emplace(err_, std::move(estimate), std::move(columns));
    }
    void closeMainWindow() override { closed = true; }
    void startTimer(int, std::function<void()> onTimeout) override {
        timer_ = std::move(onTimeout);
    }
    std::optional<std::string> runSaveDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void showBuilderModal() override {}
    void closeBuilder() override {}

    // Runs the armed timer at once: nobody needs to see step 1 first.
    void fireTimer() {
        auto timer = std::move(timer_);
        timer_ = nullptr;
        if (timer)
            timer();
    }

    // Writes the log lines that can no longer change; with `all`, the last one too.
    void flush(bool all) {
        if (log_ == nullptr)
            return;
        const size_t complete =
            all ? log_->items.size() : (log_->items.empty() ? 0 : log_->items.size() - 1);
        if (live_ && (printed_ < complete || all))
            live_->clear();
        for (; printed_ < complete; ++printed_)
            out_ << log_->items[printed_] << '\n';
        out_.flush();
    }

    int errors = 0;
    bool closed = false;

private:
    static std::string oneLine(std::string text) {
        for (char& c : text) {
            if (c == '\r')
                c = '\n';
        }
        return text;
    }

    std::ostream& out_;
    std::ostream& err_;
    const shell::Control* log_ = nullptr;
    size_t printed_ = 0;
    std::optional<LiveProgress> live_;
    std::function<void()> timer_;
};

// Schedulers read the error stream: whatever the log says about a run that did not start
// or that ended with errors is said there too.

// A settings file that could not be loaded is reported only in the log, after its first
// line (the start time).
void reportLoadFailure(const shell::Control& log, std::ostream& err) {
    for (size_t i = 1; i < log.items.size(); ++i)
        err << "Error: " << log.items[i] << '\n';
}

// The run's closing line, the one after "Conversion is Completed", when it is not the
// success line: it counts the tables that failed.
void reportClosingFailure(shell::Wizard& form, std::ostream& err) {
    const std::vector<std::string>& log = form["sc"].items;
    const std::string& completed = form["Label29"].text;
    for (size_t i = log.size(); i-- > 0;) {
        if (log[i] != completed)
            continue;
        if (i + 1 < log.size() && log[i + 1] != form["Label30"].text)
            err << log[i + 1] << '\n';
        return;
    }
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
    shell::Wizard::Options::Verify verify = shell::Wizard::Options::Verify::AsSettings;
    bool quiet = false;
    std::optional<int> jobs;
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
            jobs = text::toInt(value);
            if (!jobs || *jobs < 1 || *jobs > engine::RunPlan::kMostJobs) {
                err << "Error: --jobs needs a whole number from 1 to " << engine::RunPlan::kMostJobs
                    << ", not \"" << value << "\"\n";
                return kNotStarted;
            }
        } else if (option == "--verify") {
            verify = shell::Wizard::Options::Verify::On;
        } else if (option == "--verify-only") {
            verify = shell::Wizard::Options::Verify::Only;
        } else if (option == "--quiet") {
            quiet = true;
        } else if (option.starts_with("--defaults-file=") && option.size() > 16) {
            // Read by the MySQL driver when it connects, as the mysql tools read it.
            platform::setEnvironmentValue("QUILLMERE_MYSQL_DEFAULTS_FILE", option.substr(16));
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
    // Refused before the window exists, so that nothing at all is written, the saved
    // settings of its end included.
    if (const auto refusal = runLogOverwritesSettings(platform::pathFromUtf8(files.front()))) {
        err << "Error: " << *refusal << '\n';
        return kNotStarted;
    }
    HeadlessUi ui(out, err);
    platform::NoClipboard clipboard;
    shell::Wizard form(ui, services, connections, shell::Wizard::Options{files, {}, verify, jobs});
    engine::TargetTables targetTables(clipboard);
    form.setTargetTables(&targetTables);
    form.interruptSignal = std::move(interruptRequested);
    ui.watch(form["sc"]);
    if (liveProgress && !quiet) {
        ui.showLiveProgress(
            [&form](const std::string& table) -> std::optional<long long> {
                return form.oracleconn.session().estimatedRows(table);
            },
            std::move(terminalColumns));
    }

    form.start();
    const int startErrors = ui.errors;
    if (form.terminateRequested)
        reportLoadFailure(form["sc"], err);
    else if (startErrors == 0)
        ui.fireTimer();
    // An error after the tables went through, such as a log file that cannot be written,
    // must not leave the run looking like a success.
    const bool runErrors = ui.errors > startErrors;
    ui.flush(true);
    if (form.runStarted)
        reportClosingFailure(form, err);
    else if (form.interrupted)
        err << "Error: " << shell::Wizard::kInterruptedBeforeRun << '\n';
    shell::runGuarded(ui, [&] { form.shutDown(); });

    if (!form.runStarted)
        return form.interrupted ? kTableFailed : kNotStarted;
    return form.failedTables == 0 && !runErrors ? kAllConverted : kTableFailed;
}

}  // namespace qm::batch
