// Paths, environment values and the console in UTF-8, the same on every system.
//
// Inside the program every text is UTF-8. Linux hands paths and environment values over
// as bytes, which are UTF-8 on any desktop of today; Windows hands them over as UTF-16,
// and its narrow forms (getenv, std::filesystem::path(std::string), path::string()) use
// the ANSI code page, which turns "fünf" into "fÃ¼nf" and anything outside the code page
// into '?'. So a path is made from UTF-8 and read back as UTF-8 only through these.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::platform {

// The path named by UTF-8 text, and a path's UTF-8 text.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8Of(const std::filesystem::path& path);

// An environment variable's value as UTF-8; nothing when it is not set.
std::optional<std::string> environmentValue(const char* name);
// Sets (or with an empty value, on Windows, removes) a variable of this process.
void setEnvironmentValue(const char* name, const std::string& value);

// True when `stream` (stdout or stderr) is an interactive console or terminal.
bool isTerminal(std::FILE* stream);

#ifdef _WIN32
// The arguments of wmain after the program's name, as UTF-8.
std::vector<std::string> utf8Arguments(int argc, wchar_t** argv);
#endif

}  // namespace qm::platform
