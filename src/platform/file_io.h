// Whole-file reads and writes on top of the system's own calls (POSIX, or the W functions
// on Windows), with the error code kept, so that every failure can name the path and the
// system's own reason.
//
// The writers never leave a half-written file under the final name: the content goes
// to a temporary file in the same folder, is flushed to disk and then renamed into
// place, so a reader sees either the old file or the complete new one.
//
// On Windows the `mode` arguments are ignored: a file or folder there takes the access
// rules of the folder it is made in, and the per-user folders (AppData) are already
// private to their user.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::platform {

// The system's text for an errno value, e.g. "No such file or directory".
std::string systemReason(int error);

#ifdef _WIN32
// The system's text for a Windows error code (GetLastError), e.g. "The system cannot find
// the path specified.", in the user's language.
std::string windowsReason(unsigned long error);
#endif

// Makes `folder` and its missing parents; the levels made here are private to the user
// (mode 0700), existing ones are left as they are. Throws qm::Error naming the folder.
void makePrivateFolders(const std::filesystem::path& folder);

// Replaces `path` with `content`, giving the file `mode`. Throws qm::Error
// "Cannot create file \"PATH\". <reason>"; no temporary file is left behind.
void replaceFile(const std::filesystem::path& path, std::string_view content, mode_t mode);

// Like replaceFile, but only when `path` does not exist yet; returns false, changing
// nothing, when it does (also when another process made it a moment ago).
bool createFileOnce(const std::filesystem::path& path, std::string_view content, mode_t mode);

// Writes `content` to `path` in place (creating it with `mode` before the umask, or
// truncating an existing file, which keeps its owner and permissions). Throws
// qm::Error "Cannot create file \"PATH\". <reason>".
void overwriteFile(const std::filesystem::path& path, std::string_view content, mode_t mode);

// The whole content of `path`. Throws qm::Error "Cannot open file \"PATH\". <reason>".
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace qm::platform
