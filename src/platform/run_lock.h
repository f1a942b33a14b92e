// The locks an unattended run holds while it runs, so that a second run with the same
// settings file (a shortcut opened twice, a scheduler starting the next run while the
// last one still copies), or with another settings file that writes the same log file
// ("nightly.qmset" and "nightly.ini" both log to "nightly.log"), is refused instead of
// writing the same tables or the same log file as the first one.
//
// What is locked are the two names, the settings file's and the log file's, each taken
// absolute, normalised and with its links resolved; not the files that stand under them
// now. An editor or `sed -i` that saves the settings file by renaming a new file over it
// changes nothing, and a settings file that does not exist still has its log protected.
//
// The lock of a name is an empty lock file beside it, ".NAME.qmlock" in the same folder,
// which exists only while the run does (lock_file.h). Beside the file, it is seen by every
// user who can reach the file, so a second user's run of a shared settings file is
// refused too, and a file system that ignores letter case, or a folder reached through a
// link, names the same lock for every spelling. Where that folder cannot hold a lock
// file (read-only, or a read-only settings file's folder reached through a link), the
// lock is kept in this user's own folder, named by a hash of the name, so that this
// user's runs are still kept apart. Where neither can hold one, the run goes ahead
// without that lock, as a run did before there were locks.
//
// The locks belong to the running process: the system lets go of them when the process
// ends, however it ends, so no stale lock outlives a crash. They do not keep anybody from
// reading, replacing or deleting the settings file or the log.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/lock_file.h"

namespace qm::platform {

class RunLock {
public:
    // `HeldElsewhere`: another run of this settings file is under way; `LogHeldElsewhere`:
    // a run of another settings file is under way that writes the same log file.
    enum class Outcome { Taken, HeldElsewhere, LogHeldElsewhere };

    // Takes the locks of the run of `settingsFile` that writes its log to `logFile`; when
    // another run holds either of them, neither is kept.
    // `ownFolder` is this user's folder for the locks whose own folder cannot hold them
    // (made when needed); empty when there is none.
    static Outcome tryTake(const std::filesystem::path& settingsFile,
                           const std::filesystem::path& logFile,
                           const std::filesystem::path& ownFolder, std::optional<RunLock>& out);

    // Where the lock of `file`'s name is kept: beside it, or in `ownFolder`.
    static std::filesystem::path besideLockFile(const std::filesystem::path& file);
    static std::filesystem::path ownLockFile(const std::filesystem::path& file,
                                             const std::filesystem::path& ownFolder);

private:
    RunLock() = default;
    std::vector<LockFile> held_;
};

}  // namespace qm::platform
