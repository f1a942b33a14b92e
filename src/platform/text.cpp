/*
 * Small text helpers that work byte by byte and ignore the locale. Case changes touch ASCII
 * letters alone, so the bytes of multi-byte UTF-8 characters pass through unchanged. The number
 * readers share wholeNumber, which accepts a text only as a whole.
 */
#include "platform/text.h"

#include <charconv>

namespace qm::text {

namespace {
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Without the cast, a signed char would make bytes from 128 up negative, and trim would eat UTF-8
// letters at the ends.
bool blankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

std::string trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && blankOrControl(s[b]))
        ++b;
    while (e > b && blankOrControl(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

namespace {

// std::from_chars takes no leading "+", so one is removed first: "+5" gives 5, "++5" nothing.
// Blanks, trailing characters as in "12a", and values outside the range of Number give nothing as
// well.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return std::nullopt;
    Number value = 0;
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), last, value);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> toInt(std::string_view s) {
    return wholeNumber<int>(s);
}

std::optional<long long> toLongLong(std::string_view s) {
    return wholeNumber<long long>(s);
}

// Ends a line at CR, LF or CRLF. "a\r\nb\n" gives "a" and "b" with no empty line after the last
// break, while "\n\n" gives two empty lines.
std::vector<std::string> splitLines(std::string_view s) {
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next line
            // is gathered.
            current.clear();
            pending = false;
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
            pending = true;
        }
    }
    if (pending)
        lines.push_back(std::move(current));
    return lines;
}

// A quote inside the text is doubled: it's in single quotes becomes 'it''s'.
std::string quoted(std::string_view s, char quote) {
    std::string out(1, quote);
    for (char c : s) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

std::string join(const std::vector<std::string>& lines, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.append(sep);
        out.append(lines[i]);
    }
    return out;
}

}  // namespace qm::text
