// run_lock.h on Linux: flock(2) on the settings file itself. The lock is advisory, so the
// file stays readable and replaceable; it is tied to this open file description and so
// also refuses a second run inside one process.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qm::platform {

RunLock::Outcome RunLock::tryTake(const std::filesystem::path& settingsFile,
                                  std::optional<RunLock>& out) {
    const int fd = ::open(settingsFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Outcome::NoFile;
    RunLock lock(fd);  // closed on every way out
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // EWOULDBLOCK: another run holds it. Any other failure (a file system without
        // locks) must not stop a run that would have worked before there was a lock.
        if (errno == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        break;
    }
    out.emplace(std::move(lock));
    return Outcome::Taken;
}

void RunLock::release() {
    if (file_ != kNone)
        ::close(static_cast<int>(std::exchange(file_, kNone)));
}

}  // namespace qm::platform
