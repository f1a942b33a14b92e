// run_lock.h: what both systems share; taking and letting go of the lock are each
// system's own (linux_run_lock.cpp, windows_run_lock.cpp).
#include "platform/run_lock.h"

#include <utility>

namespace qm::platform {

RunLock::~RunLock() {
    release();
}

RunLock::RunLock(RunLock&& other) noexcept : file_(std::exchange(other.file_, kNone)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::exchange(other.file_, kNone);
    }
    return *this;
}

}  // namespace qm::platform
