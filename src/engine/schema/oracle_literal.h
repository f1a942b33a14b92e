// Oracle's literals as its dictionary keeps them in schema texts (a column's DEFAULT, a
// CHECK constraint's condition), read the way Oracle reads them, for the translations
// into MySQL.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm::engine {

// A decimal number literal: digits[.digits] or .digits, with the sign that came before.
struct OracleNumber {
    bool negative = false;
    std::string whole;     // the integer digits, leading zeros removed ("" for none)
    std::string fraction;  // the fraction digits as written

    // The fraction without its trailing zeros: the digits that carry value.
    std::string_view significantFraction() const;
    bool isZero() const;
    // The value written for MySQL: no plus sign, no leading zeros, no trailing fraction
    // zeros, no sign on zero ("-12.5", "0.5", "0").
    std::string mysqlText() const;
};

// The length of the unsigned number literal at the start of `text` (digits, optionally
// followed by '.' and digits, or '.' and digits); 0 when `text` does not start with one.
size_t numberLength(std::string_view text);
// The number of an unsigned literal `numberLength` accepted in full.
OracleNumber readNumber(std::string_view digits, bool negative);
// True when the characters after a number literal make it a different literal: an
// exponent (1e3) or a binary float suffix (1.5f, 2d).
bool numberGoesOn(std::string_view rest);

// The text literal that starts at `text[0]` (a single quote), its doubled quotes undone:
// the literal's length in `text` and its value; nothing when the literal is not closed.
struct OracleString {
    size_t length = 0;
    std::string value;
};
std::optional<OracleString> readString(std::string_view text);

// The number of UTF-8 characters in `text` (bytes that do not continue a character).
size_t characterCount(std::string_view text);
bool isAscii(std::string_view text);

// `text` on one line for a message: runs of blanks and line breaks as one blank, cut to
// about 60 characters with "..." (never inside a UTF-8 character).
std::string shownText(std::string_view text);

}  // namespace qm::engine
