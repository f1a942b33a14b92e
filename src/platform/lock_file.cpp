// lock_file.h: what both systems share; taking and letting go of the lock are each
// system's own (linux_lock_file.cpp, windows_lock_file.cpp).
#include "platform/lock_file.h"

namespace qm::platform {

LockFile::~LockFile() {
    release();
}

LockFile::LockFile(LockFile&& other) noexcept
    : file_(std::move(other.file_)), handle_(std::exchange(other.handle_, kNone)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

}  // namespace qm::platform
