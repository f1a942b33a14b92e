/*
 * Turns the name of a settings file into two paths, the file itself and its run log, asks
 * platform::RunLock to lock both, and translates the outcome into either no value, which lets the
 * run start, or a sentence that refuses it.
 */
#include "engine/settings/unattended_start.h"

#include "engine/settings/run_log_path.h"
#include "platform/system_text.h"

namespace qm::engine {

std::optional<std::string> takeRunLock(const std::string& named,
                                       const std::filesystem::path& appData,
                                       std::optional<platform::RunLock>& lock) {
    const std::filesystem::path settingsFile = platform::pathFromUtf8(named);
    const std::filesystem::path logFile = runLogPath(settingsFile);
    // An empty appData is handed on as it is: appending to it would give the relative path
    // "locks", which depends on the current directory.
    const platform::RunLock::Outcome outcome = platform::RunLock::tryTake(
        settingsFile, logFile, appData.empty() ? appData : appData / "locks", lock);
    // Its tables or its log file are the other run's: nothing is written.
    if (outcome == platform::RunLock::Outcome::HeldElsewhere) {
        return "Another run of \"" + named +
               "\" is under way: this one is not started, so that the two do not write the "
               "same tables and log file";
    }
    if (outcome == platform::RunLock::Outcome::LogHeldElsewhere) {
        return "Another run that writes the log file \"" + platform::utf8Of(logFile) +
               "\" is under way: this run of \"" + named +
               "\" is not started, so that the two do not write the same log file";
    }
    return std::nullopt;
}

}  // namespace qm::engine
