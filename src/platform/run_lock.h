// The lock an unattended run holds on its settings file while it runs, so that a second
// run of the same file (a shortcut opened twice, a scheduler starting the next run while
// the last one still copies) is refused instead of writing the same tables and the same
// log file as the first one.
//
// The lock belongs to the running process: the system lets go of it when the process
// ends, however it ends, so no stale lock outlives a crash. It does not keep anybody from
// reading, replacing or deleting the settings file.
#pragma once

#include <filesystem>
#include <optional>

#ifdef _WIN32
#include "platform/windows_handle.h"
#else
#include "platform/unique_fd.h"
#endif

namespace qm::platform {

class RunLock {
public:
    enum class Outcome { Taken, HeldElsewhere, NoFile };

    // Takes the lock of `settingsFile`. `NoFile` when the file cannot be opened (the run
    // then reports that itself); `HeldElsewhere` when another run holds it.
    static Outcome tryTake(const std::filesystem::path& settingsFile, std::optional<RunLock>& out);

    RunLock(RunLock&&) noexcept = default;
    RunLock& operator=(RunLock&&) noexcept = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
#ifdef _WIN32
    explicit RunLock(UniqueHandle file) : file_(std::move(file)) {}
    UniqueHandle file_;
#else
    explicit RunLock(UniqueFd file) : file_(std::move(file)) {}
    UniqueFd file_;
#endif
};

}  // namespace qm::platform
