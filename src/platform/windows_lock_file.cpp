// lock_file.h on Windows: the file opened without sharing and deleted on close. Nobody
// else can open it while it is held; the system closes it, and so deletes it, when the
// process ends in any way.
#include <windows.h>

#include <utility>

#include "platform/lock_file.h"
#include "platform/windows_wide.h"

namespace qm::platform {

namespace {

// Only an empty file, or none, is taken for a lock file: a file the user keeps under
// that name must not be deleted on close.
bool mayBeLockFile(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data))
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    return (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
               0 &&
           data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

}  // namespace

LockFile::Outcome LockFile::tryTake(const std::filesystem::path& file,
                                    std::optional<LockFile>& out) {
    const std::wstring name = file.wstring();
    if (!mayBeLockFile(name))
        return Outcome::Unusable;
    HANDLE handle = ::CreateFileW(
        name.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD error = handle != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
        // Another user's lock file, which this user may read but not delete: opened for
        // reading only and unshared, it is held all the same, and left to its owner.
        handle = ::CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        error = handle != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : ::GetLastError();
    }
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return Outcome::HeldElsewhere;
    if (error != ERROR_SUCCESS)
        return Outcome::Unusable;
    out.emplace(LockFile(file, reinterpret_cast<std::intptr_t>(handle)));
    return Outcome::Taken;
}

void LockFile::release() {
    if (handle_ != kNone)
        ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNone)));
}

std::string nameKeyOf(const std::filesystem::path& path) {
    std::wstring folded = path.wstring();
    if (!folded.empty())
        ::CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return utf8OfWide(folded);
}

}  // namespace qm::platform
