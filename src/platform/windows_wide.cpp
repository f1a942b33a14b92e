/*
 * Converts between UTF-8 and UTF-16 in two calls: the first, without a buffer, returns the size,
 * and the second fills a string of that size. Lengths are passed explicitly, so zeros inside a
 * text are kept.
 */
#include "platform/windows_wide.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace qm::platform {

namespace {

// The counts of both functions are ints; a text beyond that is no text of this program.
int checkedLength(size_t length) {
    // A larger size could turn negative as an int, and -1 would make the system read on to a
    // terminating zero that a view may lack.
    if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long to convert");
    return static_cast<int>(length);
}

}  // namespace

std::wstring wideOf(std::string_view utf8) {
    // The system function rejects a length of zero, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int length = checkedLength(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string utf8OfWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int length = checkedLength(wide.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

}  // namespace qm::platform
