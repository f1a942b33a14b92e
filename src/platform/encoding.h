// Conversions to UTF-8 for text files written elsewhere (by Windows editors, or by the
// program's Windows forerunner in the ANSI code page). None of them fails: a broken
// sequence becomes U+FFFD, the replacement character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm::platform {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The character at the start of `bytes` and the number of bytes its UTF-8 sequence takes;
// nothing when `bytes` is empty or does not start with a well-formed sequence.
struct Utf8Char {
    char32_t code = 0;
    size_t length = 0;
};
std::optional<Utf8Char> firstUtf8Char(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);

// UTF-16 (without its byte-order mark) to UTF-8. Surrogate pairs are joined; a lone
// surrogate and a trailing odd byte become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Windows-1252 to UTF-8. The five codes the code page leaves free (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, as Windows does.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace qm::platform
