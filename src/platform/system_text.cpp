/*
 * Carries text between the program's UTF-8 and the system's own form. Paths do the conversion:
 * pathFromUtf8 and utf8Of are the two directions, and the Windows branch sends environment values
 * and arguments through them as well. The other branch passes environment bytes on unchanged.
 */
#include "platform/system_text.h"

#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qm::platform {

// The char8_t view tells the path constructor that the bytes are UTF-8; plain char would mean the
// system's narrow encoding.
std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

#ifdef _WIN32

namespace {

std::wstring wide(std::string_view utf8) {
    return pathFromUtf8(utf8).wstring();
}

}  // namespace

std::optional<std::string> environmentValue(const char* name) {
    const std::wstring wideName = wide(name);
    const DWORD needed = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    // The first call counts the terminating zero, the second does not: "abc" gives needed 4, then
    // length 3. A variable set to empty gives 1, then 0.
    std::wstring value(needed, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    if (length >= needed)
        return std::nullopt;  // changed meanwhile; treated as not set
    value.resize(length);
    return utf8Of(std::filesystem::path(value));
}

void setEnvironmentValue(const char* name, const std::string& value) {
    // Both the system's block and the C runtime's copy, which getenv reads.
    const std::wstring wideName = wide(name);
    const std::wstring wideValue = wide(value);
    ::SetEnvironmentVariableW(wideName.c_str(), value.empty() ? nullptr : wideValue.c_str());
    ::_wputenv_s(wideName.c_str(), wideValue.c_str());
}

std::vector<std::string> utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(utf8Of(std::filesystem::path(argv[i])));
    return args;
}

bool isTerminal(std::FILE* stream) {
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    // Files and pipes have valid handles but no console mode, so GetConsoleMode tells them apart
    // from a console.
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

#else

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    // Copied at once, because a later setenv may invalidate getenv's pointer.
    return std::string(value);
}

void setEnvironmentValue(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

#endif

}  // namespace qm::platform
