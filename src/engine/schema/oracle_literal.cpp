/*
 * Reads number and text literals out of Oracle schema texts and writes them back as MySQL numbers
 * or as short text for messages. Numbers take two steps: numberLength measures the literal, then
 * readNumber splits the measured span without checking it again. readString measures and decodes
 * in one pass and leaves the caller to look at what follows the closing quote.
 */
#include "engine/schema/oracle_literal.h"

namespace qm::engine {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
size_t digitRun(std::string_view text, size_t from) {
    size_t i = from;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - from;
}
bool continuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
constexpr size_t kShownLength = 60;
}  // namespace

std::string_view OracleNumber::significantFraction() const {
    std::string_view f = fraction;
    while (!f.empty() && f.back() == '0')
        f.remove_suffix(1);
    return f;
}

// Relies on readNumber having removed the leading zeros: "00.00" becomes whole "" and fraction
// "00", so both tests see nothing left.
bool OracleNumber::isZero() const {
    return whole.empty() && significantFraction().empty();
}

// "-007.50" is held as whole "7" and fraction "50" and comes out as "-7.5"; the zero test comes
// first so that "-0.0" gives "0" without a sign.
std::string OracleNumber::mysqlText() const {
    if (isZero())
        return "0";
    std::string out = negative ? "-" : "";
    out += whole.empty() ? "0" : whole;
    const std::string_view f = significantFraction();
    if (!f.empty()) {
        out += '.';
        out += f;
    }
    return out;
}

// "12.50" measures 2 + 1 + 2 = 5 and ".5" measures 0 + 1 + 1 = 2; a lone "." gives 0.
size_t numberLength(std::string_view text) {
    const size_t whole = digitRun(text, 0);
    if (whole < text.size() && text[whole] == '.') {
        const size_t fraction = digitRun(text, whole + 1);
        // "5." is a number to Oracle too, but not one this reader takes: it stops at "5"
        // and the caller sees a stray ".".
        if (fraction > 0)
            return whole + 1 + fraction;
    }
    return whole;
}

OracleNumber readNumber(std::string_view digits, bool negative) {
    OracleNumber n;
    n.negative = negative;
    const size_t dot = digits.find('.');
    std::string_view whole = digits.substr(0, dot);
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    n.whole = std::string(whole);
    if (dot != std::string_view::npos)
        n.fraction = std::string(digits.substr(dot + 1));
    return n;
}

bool numberGoesOn(std::string_view rest) {
    if (rest.empty())
        return false;
    const char c = rest.front();
    return c == 'e' || c == 'E' || c == 'f' || c == 'F' || c == 'd' || c == 'D' || c == '.' ||
           isDigit(c);
}

std::optional<OracleString> readString(std::string_view text) {
    if (text.empty() || text.front() != '\'')
        return std::nullopt;
    OracleString s;
    size_t i = 1;
    while (i < text.size()) {
        if (text[i] == '\'') {
            // A doubled quote has to be tested before the closing one: 'it''s' has length 7 and
            // value it's, where stopping at the first inner quote would give length 4 and value
            // it.
            if (i + 1 < text.size() && text[i + 1] == '\'') {
                s.value += '\'';
                i += 2;
                continue;
            }
            s.length = i + 1;
            return s;
        }
        s.value += text[i++];
    }
    return std::nullopt;
}

size_t characterCount(std::string_view text) {
    size_t n = 0;
    for (char c : text) {
        if (!continuesCharacter(c))
            ++n;
    }
    return n;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string shownText(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= 32) {
            // A blank is only remembered here and written before the next visible character, so
            // leading and trailing blanks vanish.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    if (characterCount(out) <= kShownLength)
        return out;
    size_t cut = 0;
    size_t kept = 0;
    while (cut < out.size() && kept < kShownLength) {
        // One step passes a character's first byte and the inner loop its continuation bytes, so
        // the cut falls between characters.
        ++cut;
        while (cut < out.size() && continuesCharacter(out[cut]))
            ++cut;
        ++kept;
    }
    return out.substr(0, cut) + "...";
}

}  // namespace qm::engine
