// Small text helpers shared by every layer. All texts are UTF-8; the helpers that change
// or compare letter case touch only the ASCII letters, so names in other scripts pass
// through unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::text {

bool iequals(std::string_view a, std::string_view b);
std::string toUpperAscii(std::string_view s);
std::string toLowerAscii(std::string_view s);

// Removes leading and trailing blanks and control characters (code 32 and below).
std::string trim(std::string_view s);

// Strict whole-number conversion: optional sign and decimal digits, no blanks, no
// trailing text, inside the range of the type. Anything else gives nothing.
std::optional<int> toInt(std::string_view s);
std::optional<long long> toLongLong(std::string_view s);

std::vector<std::string> splitLines(std::string_view s);  // at CRLF, CR or LF
std::string join(const std::vector<std::string>& lines, std::string_view sep);

// `s` between two `quote` characters, a quote inside doubled: an SQL name in double
// quotes ("A""B") or a literal in single quotes ('it''s').
std::string quoted(std::string_view s, char quote);

}  // namespace qm::text
