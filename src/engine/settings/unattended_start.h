// What every unattended run of a settings file does first, in the window and in the
// batch runner alike: the lock that keeps a second run of the same files out, and the
// words its log starts and ends with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/run_lock.h"

namespace qm::engine {

inline constexpr const char* kStartTimeLine = "Start time:";  // followed by the time
inline constexpr const char* kEndTimeLine = "The end time:";
inline constexpr const char* kInterruptedBeforeRun =
    "The run was interrupted before any table was converted";
inline constexpr const char* kNoDatabaseName = "Please enter database name";

// Takes the run's locks into `lock`; the message refusing the run when another run holds
// one of them. `named` is the settings file as the user named it; `appData` this user's
// folder (empty when there is none).
std::optional<std::string> takeRunLock(const std::string& named,
                                       const std::filesystem::path& appData,
                                       std::optional<platform::RunLock>& lock);

}  // namespace qm::engine
