// lock_file.h on Linux: flock(2) on an empty file that its holder removes when it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lock_file.h"
#include "platform/unique_fd.h"

namespace qm::platform {

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

// The lock file under `file`, made when there is none. An existing one may be another
// user's, which this user can often only read: flock locks a file opened for reading as
// well. It is never opened with O_CREAT, which the kernel refuses for another user's file
// in a shared sticky folder such as /tmp (fs.protected_regular).
UniqueFd openLockFile(const std::filesystem::path& file) {
    for (;;) {
        UniqueFd fd(::open(file.c_str(), O_RDWR | kOpenFlags));
        if (!fd.valid() && (errno == EACCES || errno == EROFS))
            fd = UniqueFd(::open(file.c_str(), O_RDONLY | kOpenFlags));
        if (fd.valid() || errno != ENOENT)
            return fd;
        fd = UniqueFd(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644));
        if (fd.valid()) {
            // Readable by others whatever the umask, so that another user's run of the
            // same file sees the lock; it holds nothing.
            ::fchmod(fd.get(), 0644);
            return fd;
        }
        if (errno != EEXIST)  // else made by another run a moment ago: open that one
            return fd;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LockFile::Outcome LockFile::tryTake(const std::filesystem::path& file,
                                    std::optional<LockFile>& out) {
    // Each round that fails the last check lost a race with a holder that removed its
    // file; there is no end of such rounds but somebody else's rapid runs.
    for (int round = 0; round < 1000; ++round) {
        UniqueFd fd = openLockFile(file);
        if (!fd.valid())
            return Outcome::Unusable;
        struct stat opened {};
        if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size != 0)
            return Outcome::Unusable;
        int locked;
        while ((locked = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked != 0)
            return errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unusable;
        struct stat named {};
        if (::lstat(file.c_str(), &named) == 0 && sameFile(opened, named)) {
            out.emplace(LockFile(file, fd.release()));
            return Outcome::Taken;
        }
    }
    return Outcome::Unusable;
}

void LockFile::release() {
    if (handle_ == kNone)
        return;
    // Removed while still locked: whoever opened it meanwhile finds, once it holds the
    // lock, that the name no longer leads to it. Another user's lock file in a sticky
    // folder stays, which is harmless: it is empty and not locked.
    ::unlink(file_.c_str());
    ::close(static_cast<int>(std::exchange(handle_, kNone)));
}

std::string nameKeyOf(const std::filesystem::path& path) {
    return path.native();
}

}  // namespace qm::platform
