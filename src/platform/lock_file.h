// An exclusive lock on one file name, held by a running process: an empty file that
// exists while its holder runs and is locked with the system's own lock, so that the
// system lets go of it when the process ends, however it ends (kill -9, a crash); no
// stale lock outlives its holder.
//
// On Linux the file is locked with flock(2). Its holder removes it before it lets go, and
// a taker checks, once it holds the lock, that the name still leads to the file it
// locked, so that a file being removed is never taken by two runs at once. A file left
// behind by a killed run is no lock: the next run takes it and removes it when it ends.
// On Windows the file is opened without sharing and deleted on close, which the system
// does also for a process that is killed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace qm::platform {

class LockFile {
public:
    // `Unusable` when no lock can be kept under that name: a folder the user may not
    // write or a read-only file system, a file system without locks, or a name that is
    // already taken by something else than an empty lock file (a symbolic link, a folder,
    // a file with content), which is never opened as a lock, let alone removed.
    enum class Outcome { Taken, HeldElsewhere, Unusable };

    static Outcome tryTake(const std::filesystem::path& file, std::optional<LockFile>& out);

    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

private:
    // The open file: a descriptor on Linux, a HANDLE on Windows; -1 is none for both. Kept
    // as a number so that this header pulls no system headers into the wizard's.
    static constexpr std::intptr_t kNone = -1;
    LockFile(std::filesystem::path file, std::intptr_t handle)
        : file_(std::move(file)), handle_(handle) {}
    void release();
    std::filesystem::path file_;
    std::intptr_t handle_ = kNone;
};

// The text that is the same for two absolute, normalised paths exactly when the system
// takes them for one name: the path itself on Linux; on Windows, whose file names ignore
// letter case, the path in lower case.
std::string nameKeyOf(const std::filesystem::path& path);

}  // namespace qm::platform
