/*
 * Draws an unused name beside the target and tracks in made_ whether a file there is ours to
 * delete. The caller creates the file itself, calls markMade and then moveTo; the destructor
 * deletes a marked file that was not moved.
 */
#include "platform/windows_staging.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace qm::platform {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(L".") : folder;
}

// Differs between the names drawn in one process and, through the process id and the
// clock, from those of another program staging in the same folder.
std::wstring freshSuffix() {
    static std::atomic<unsigned> drawn{0};
    // The process id fills the upper half; folding the halves together below brings it into the
    // eight digits.
    const unsigned long long mix =
        (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
        (drawn.fetch_add(1) * 0x9E3779B9ull);
    wchar_t digits[9];
    std::swprintf(digits, 9, L"%08x", static_cast<unsigned>(mix ^ (mix >> 32)));
    return digits;
}

}  // namespace

// With the ending ".lnk", C:\d\app.lnk gives names like C:\d\.app.lnk.1a2b3c4d.lnk.
StagingName::StagingName(const std::filesystem::path& target, std::wstring_view ending)
    : base_((folderOf(target) / (L"." + target.filename().wstring() + L".")).wstring()),
      ending_(ending) {
    renew();
}

StagingName::~StagingName() {
    if (made_)
        ::DeleteFileW(name_.c_str());
}

// Drops the mark with the old name, so a file already made under that name would stay behind.
void StagingName::renew() {
    made_ = false;
    do {
        name_ = base_ + freshSuffix() + ending_;
    } while (::GetFileAttributesW(name_.c_str()) != INVALID_FILE_ATTRIBUTES);
}

unsigned long StagingName::moveTo(const std::filesystem::path& target, bool replace) {
    // Copying is not allowed for, so a target on another volume fails instead of being written
    // piecemeal.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (::MoveFileExW(name_.c_str(), target.c_str(), flags) == 0)
        return ::GetLastError();
    made_ = false;
    return 0;
}

}  // namespace qm::platform
