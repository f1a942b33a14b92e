// Text in a Windows code page (the ANSI code page of the system, or any other) to and from
// UTF-8, through the system's own tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::platform {

// The system's ANSI code page (GetACP): 1252 in western Europe and the Americas, 1251 for
// Cyrillic, 936 for simplified Chinese, 65001 where the user chose UTF-8.
unsigned ansiCodePage();

// `bytes` of `codePage` as UTF-8. Does not fail: a byte sequence the code page does not
// define becomes the character the system maps it to.
std::string codePageToUtf8(std::string_view bytes, unsigned codePage);

// `utf8` in `codePage` when every character has a code of its own there; nothing when one
// has none (the system would put '?' or a look-alike in its place, e.g. "a" for "ā"),
// when `utf8` is not valid UTF-8, or when the system does not know the code page.
std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage);

}  // namespace qm::platform
