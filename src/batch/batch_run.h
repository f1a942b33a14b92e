// One unattended run of a settings file on the engine alone: the steps the window's
// unattended run presses Next through (settings, connections, catalogue, table choice,
// plan, run), with the same log, its file beside the settings file, and the exit status.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/terminal_log.h"
#include "db/driver.h"
#include "engine/job_connections.h"
#include "engine/run_outcome.h"
#include "engine/settings/conversion_settings.h"
#include "engine/settings/key_value_list.h"
#include "engine/settings/settings_file.h"
#include "platform/error.h"
#include "platform/no_desktop.h"
#include "platform/run_lock.h"
#include "platform/services.h"

namespace qm::batch {

struct RunOptions {
    engine::RunOverrides overrides;
    bool verifyOnly = false;
    // Writes the statements a run would send into this file instead of running (--ddl).
    std::optional<std::string> ddlFile = std::nullopt;
    // Checks the tables' data against their MySQL types instead of running (--check); with
    // `checkJson` the report goes there as JSON (--format=json).
    bool check = false;
    std::ostream* checkJson = nullptr;
    bool liveProgress = false;
    std::function<int()> terminalColumns;
};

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
    // The run's plan over the file's tables: the jobs and the table options checked.
    engine::RunPlan plan(const RunOptions& options);
    void writeDdl(const std::string& file);
    void check(const RunOptions& options);
    // The check's line on the error stream when not everything fits or it was stopped.
    std::string checkFailureLine() const;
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
    std::filesystem::path settingsFile_;
    std::filesystem::path logFile_;
    std::optional<platform::RunLock> lock_;
    std::vector<std::string> catalogue_;
    std::optional<engine::RunOutcome> outcome_;
    bool runStarted_ = false;
    bool checking_ = false;   // the run is --check's
    size_t checkTables_ = 0;  // the tables --check was to read
    int errors_ = 0;
};

}  // namespace qm::batch
