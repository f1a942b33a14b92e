// The lock an unattended run holds on its settings file while it runs, so that a second
// run of the same file (a shortcut opened twice, a scheduler starting the next run while
// the last one still copies) is refused instead of writing the same tables and the same
// log file as the first one.
//
// The lock belongs to the running process: the system lets go of it when the process
// ends, however it ends, so no stale lock outlives a crash. It does not keep anybody from
// reading, replacing or deleting the settings file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace qm::platform {

class RunLock {
public:
    enum class Outcome { Taken, HeldElsewhere, NoFile };

    // Takes the lock of `settingsFile`. `NoFile` when the file cannot be opened (the run
    // then reports that itself); `HeldElsewhere` when another run holds it.
    static Outcome tryTake(const std::filesystem::path& settingsFile, std::optional<RunLock>& out);

    ~RunLock();
    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&& other) noexcept;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    // The open file: a descriptor on Linux, a HANDLE on Windows; -1 is none for both. Kept
    // as a number so that this header pulls no system headers into the wizard's.
    static constexpr std::intptr_t kNone = -1;
    explicit RunLock(std::intptr_t file) : file_(file) {}
    void release();
    std::intptr_t file_ = kNone;
};

}  // namespace qm::platform
