// file_io.h on Windows: the W functions throughout, so that a path in any script reaches
// the file system unchanged (the narrow ones would pass it through the ANSI code page).
#include "platform/file_io.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/windows_handle.h"
#include "platform/windows_staging.h"

namespace qm::platform {

namespace {

[[noreturn]] void failCreate(const std::filesystem::path& path, DWORD error) {
    throw Error("Cannot create file \"" + utf8Of(path) + "\". " + windowsReason(error));
}

[[noreturn]] void failOpen(const std::filesystem::path& path, DWORD error) {
    throw Error("Cannot open file \"" + utf8Of(path) + "\". " + windowsReason(error));
}

[[noreturn]] void failFolder(const std::filesystem::path& folder, DWORD error) {
    throw Error("Cannot create folder \"" + utf8Of(folder) + "\". " + windowsReason(error));
}

// Writes everything or gives the GetLastError code of the failed write (0 when done).
DWORD writeAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(
            std::min<size_t>(content.size(), std::numeric_limits<DWORD>::max() / 2));
        DWORD written = 0;
        if (::WriteFile(file, content.data(), chunk, &written, nullptr) == 0)
            return ::GetLastError();
        content.remove_prefix(written);
    }
    return 0;
}

// Writes `content` under the staging name, flushed to the disk and closed, trying fresh
// names while another program holds the drawn one. 0, or the failure's code.
DWORD stage(StagingName& staged, std::string_view content) {
    UniqueHandle file;
    for (int attempt = 0;; ++attempt) {
        file = UniqueHandle(::CreateFileW(staged.name().c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid())
            break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS || attempt == 100)
            return error;
        staged.renew();
    }
    staged.markMade();
    DWORD error = writeAll(file.get(), content);
    if (error == 0 && ::FlushFileBuffers(file.get()) == 0)
        error = ::GetLastError();
    if (error == 0 && !file.close())
        error = ::GetLastError();
    return error;
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

void makePrivateFolders(const std::filesystem::path& folder) {
    // The levels that are missing, from the deepest up; the first one that exists must be
    // a folder. Walking up rather than down leaves a drive or a network share's root, which
    // cannot be made, to the system.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path level = folder; !level.empty(); level = level.parent_path()) {
        const DWORD attributes = ::GetFileAttributesW(level.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                failFolder(level, ERROR_DIRECTORY);
            break;
        }
        if (!isMissing(::GetLastError()))
            break;  // e.g. no access to look: making the folder below says what is wrong
        missing.push_back(level);
        if (level.parent_path() == level)
            break;
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::CreateDirectoryW(level->c_str(), nullptr) == 0 &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            failFolder(*level, ::GetLastError());
        }
    }
}

void replaceFile(const std::filesystem::path& path, std::string_view content, mode_t) {
    StagingName staged(path);
    if (const DWORD error = stage(staged, content); error != 0)
        failCreate(path, error);
    if (const DWORD error = staged.moveTo(path, true); error != 0)
        failCreate(path, error);
}

bool createFileOnce(const std::filesystem::path& path, std::string_view content, mode_t) {
    StagingName staged(path);
    if (const DWORD error = stage(staged, content); error != 0)
        failCreate(path, error);
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name exists, also when
    // another program made it a moment ago.
    if (const DWORD error = staged.moveTo(path, false); error != 0) {
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        failCreate(path, error);
    }
    return true;
}

void overwriteFile(const std::filesystem::path& path, std::string_view content, mode_t) {
    // OPEN_ALWAYS and then cutting the file, rather than CREATE_ALWAYS, which refuses an
    // existing hidden file and resets the attributes of any other.
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        failCreate(path, ::GetLastError());
    if (::SetEndOfFile(file.get()) == 0)
        failCreate(path, ::GetLastError());
    if (const DWORD error = writeAll(file.get(), content); error != 0)
        failCreate(path, error);
    if (!file.close())
        failCreate(path, ::GetLastError());
}

std::string readWholeFile(const std::filesystem::path& path) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        failOpen(path, ::GetLastError());
    std::string content;
    std::vector<char> buffer(65536);
    for (;;) {
        DWORD read = 0;
        if (::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                       nullptr) == 0) {
            failOpen(path, ::GetLastError());
        }
        if (read == 0)
            break;
        content.append(buffer.data(), read);
    }
    return content;
}

}  // namespace qm::platform
