/*
 * Turns Windows error codes and HRESULTs into UTF-8 sentences for error messages. Both reason
 * functions ask systemMessage first and fall back to the bare number, so their callers get a text
 * even for an unknown code.
 */
#include "platform/windows_message.h"

#include <cstdio>

#include "platform/file_io.h"
#include "platform/windows_handle.h"
#include "platform/windows_wide.h"

namespace qm::platform {

std::optional<std::string> systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address through the text argument, hence the
    // cast. Placeholders such as %1 must be left alone, as no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const LocalMemory<wchar_t> owned(text);
    if (length == 0 || text == nullptr)
        return std::nullopt;
    std::wstring_view message(text, length);
    // The texts end with a line break, which has no place inside a message of ours.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.remove_suffix(1);
    }
    if (message.empty())
        return std::nullopt;
    return utf8OfWide(message);
}

std::string windowsReason(unsigned long error) {
    return systemMessage(error).value_or("System error " + std::to_string(error) + ".");
}

std::string resultReason(HRESULT result) {
    // For example, 0x80070005 carries the Win32 facility and code 5, so the text of error 5 is
    // tried before that of the whole value.
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
        if (auto text = systemMessage(static_cast<DWORD>(HRESULT_CODE(result))))
            return *text;
    }
    if (auto text = systemMessage(static_cast<DWORD>(result)))
        return *text;
    char hex[40];
    std::snprintf(hex, sizeof hex, "System error 0x%08lX.", static_cast<unsigned long>(result));
    return hex;
}

}  // namespace qm::platform
