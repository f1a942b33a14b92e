// run_lock.h on Windows: an exclusive byte-range lock far beyond the end of the settings
// file. Windows' range locks are mandatory, so the lock sits where no byte is ever read;
// the handle shares reading, writing and deleting, so the file stays readable and the
// shortcut builder can still replace it.
#include <windows.h>

#include <utility>

#include "platform/run_lock.h"

namespace qm::platform {

RunLock::Outcome RunLock::tryTake(const std::filesystem::path& settingsFile,
                                  std::optional<RunLock>& out) {
    HANDLE file = ::CreateFileW(settingsFile.wstring().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Outcome::NoFile;
    RunLock lock(reinterpret_cast<std::intptr_t>(file));  // closed on every way out
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // Another run holds it; a file system without locks must not stop a run that
        // would have worked before there was a lock.
        if (::GetLastError() == ERROR_LOCK_VIOLATION)
            return Outcome::HeldElsewhere;
    }
    out.emplace(std::move(lock));
    return Outcome::Taken;
}

void RunLock::release() {
    if (file_ != kNone)
        ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(file_, kNone)));
}

}  // namespace qm::platform
