/*
 * Judges values one at a time against a MySQL column type and, when some do not fit, looks for a
 * type that would take them. targetTypeOf splits the type's text into name, sizes and character
 * set, from which the ColumnFit constructor picks a family and its limits. add hands each non-null
 * value to the checker of that family, which updates running maxima and flags and then accepts or
 * refuses the value. merge joins the totals of two objects. firstMisfit, suggestedType and
 * noTypeReason only read those totals, so their answers cover just the values added or merged
 * before the call.
 */
#include "engine/check/column_fit.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "db/value_fit.h"
#include "engine/schema/mysql_column_type.h"
#include "platform/encoding.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// Limits for quoting values in messages: 60 counts characters or \xNN escapes of a text, 30 counts
// raw bytes, which come out as 60 hex digits.
constexpr size_t kShownCharacters = 60;
constexpr size_t kShownBytes = 30;
// The byte limits of the TINY, plain, MEDIUM and LONG sizes of TEXT and BLOB: one less than 2^8,
// 2^16, 2^24 and 2^32. lobPrefix compares against these exact constants, so a limit must be one of
// the four to get its right name.
constexpr long long kTinyLimit = 255;
constexpr long long kPlainLimit = 65535;
constexpr long long kMediumLimit = 16777215;
constexpr long long kLongLimit = 4294967295;
constexpr long long kLongestVarchar = 4000;  // the longest varchar a suggestion names
// MySQL's own bounds for DECIMAL: 65 digits in all, at most 30 of them after the point.
constexpr int kDecimalDigits = 65;
constexpr int kDecimalScale = 30;
constexpr int kLongestFraction = 6;
constexpr long long kSaturated = 1'000'000'000;  // beyond any column's size or scale

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The blanks db::neededDecimals allows around a number.
std::string_view withoutBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// --- Showing values ---

void appendHex(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

// A text as a message quotes it: at most 60 characters, control characters and bytes that
// are no UTF-8 as \xNN.
std::string shownText(std::string_view s) {
    std::string out;
    size_t i = 0;
    // Each pass takes one character or escapes one byte, and both count as one towards the limit,
    // so an escape is never cut in half.
    for (size_t shown = 0; i < s.size() && shown < kShownCharacters; ++shown) {
        const auto c = platform::firstUtf8Char(s.substr(i));
        // The codes from 0x7F to 0x9F are DEL and the C1 controls. Only the first byte is escaped
        // here; the continuation byte left behind is not valid UTF-8 by itself, so the next pass
        // escapes it too: U+0085 comes out as \xc2\x85.
        if (!c || c->code < 0x20 || (c->code >= 0x7F && c->code < 0xA0)) {
            out += "\\x";
            appendHex(out, static_cast<unsigned char>(s[i]));
            ++i;
        } else {
            out.append(s.substr(i, c->length));
            i += c->length;
        }
    }
    if (i < s.size())
        out += "...";
    return out;
}

// Renders a value for a message by its kind; the default branch quotes whatever is held as text.
// The result may be shortened, so it is for people and never goes back into a check.
std::string shownValue(const db::Value& value) {
    switch (value.kind()) {
        case db::Value::Kind::Null:
            return "NULL";
        case db::Value::Kind::Integer:
        case db::Value::Kind::Double:
            return value.toText();
        case db::Value::Kind::Bytes: {
            const std::string& b = value.asString();
            std::string out = "0x";
            for (size_t i = 0; i < b.size() && i < kShownBytes; ++i)
                appendHex(out, static_cast<unsigned char>(b[i]));
            if (b.size() > kShownBytes)
                out += "...";
            return out;
        }
        default:
            return shownText(value.asString());
    }
}

// One character of a text, for a message: "'Ā' (U+0100)". `bytes` is its UTF-8 sequence.
std::string shownCharacter(std::string_view bytes, char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    // Goes through six hex digits from the top. Leading zeros are dropped only above the lowest
    // four, so U+41 prints as 0041 and U+1F600 as 1F600.
    for (int shift = 20; shift >= 0; shift -= 4) {
        const auto digit = (c >> shift) & 0xF;
        if (!hex.empty() || digit != 0 || shift < 16)
            hex += kHex[digit];
    }
    return "'" + shownText(bytes) + "' (U+" + hex + ")";
}

std::string plural(long long n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// --- Numbers ---

// What a number written as text needs of a column.
struct NumberShape {
    bool negative = false;    // below zero; never a zero
    long long intDigits = 0;  // before the point, leading zeros aside (saturated)
    std::string whole;        // those digits, when there are at most 21 of them
    long long decimals = 0;   // the decimals the copy keeps (db::neededDecimals)
};

// Reads sign, digits and exponent as text, so numbers of any length are measured without rounding.
// Gives nothing when db::neededDecimals does not take the text as a number; the parsing below
// relies on that check and does not test the form again.
std::optional<NumberShape> numberShape(std::string_view text) {
    const std::optional<long long> decimals = db::neededDecimals(text);
    if (!decimals)
        return std::nullopt;
    // neededDecimals took the form: [sign] digits [. digits] [e [sign] digits].
    std::string_view s = withoutBlanks(text);
    NumberShape n;
    n.decimals = *decimals;
    bool minus = false;
    if (s.front() == '+' || s.front() == '-') {
        minus = s.front() == '-';
        s.remove_prefix(1);
    }
    // Digits from both sides of the point are gathered in one string; intLength remembers where
    // the point stood.
    std::string digits;
    size_t i = 0;
    while (i < s.size() && isDigit(s[i]))
        digits += s[i++];
    const auto intLength = static_cast<long long>(digits.size());
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            digits += s[i++];
    }
    long long exponent = 0;
    if (i < s.size()) {
        ++i;  // the 'e'
        const bool negativeExponent = s[i] == '-';
        if (s[i] == '+' || s[i] == '-')
            ++i;
        // Capping at each step keeps the multiplication within long long however many digits the
        // exponent has.
        for (; i < s.size(); ++i)
            exponent = std::min(exponent * 10 + (s[i] - '0'), kSaturated);
        if (negativeExponent)
            exponent = -exponent;
    }
    // Leading zeros do not count as digits of the number. When only zeros were found, the fields
    // stay at their defaults apart from the decimals, so a zero is never negative.
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return n;  // a zero, "-0" too
    n.negative = minus;
    // Where the point falls, counted from the first digit that is not zero. For 12.34e1 it is 2 +
    // 1 - 0 = 3, so the whole part is 123; for 0.05 it is 1 + 0 - 2 = -1, clamped to no digits
    // before the point.
    const long long point = intLength + exponent - static_cast<long long>(lead);
    n.intDigits = std::clamp(point, 0LL, kSaturated);
    // The longest limit in kIntegerRanges has 20 digits, and above() looks at these digits only
    // when the counts are equal, so longer numbers need no copy.
    if (n.intDigits > 0 && n.intDigits <= 21) {
        n.whole = digits.substr(lead, static_cast<size_t>(n.intDigits));
        // An exponent can put the point beyond the written digits: 5e3 has the single digit 5 and
        // four places, which become 5000.
        n.whole.resize(static_cast<size_t>(n.intDigits), '0');
    }
    return n;
}

// Whether the magnitude of the whole part is above `limit` (digits, no leading zeros).
bool above(const NumberShape& n, std::string_view limit) {
    const auto size = static_cast<long long>(limit.size());
    // Neither side has leading zeros, so the longer one is the larger.
    if (n.intDigits != size)
        return n.intDigits > size;
    // At equal length, comparing digit strings character by character gives the same order as
    // comparing the numbers.
    return n.whole > limit;
}

// The bounds are kept as decimal text because the highest unsigned bigint does not fit a signed
// 64-bit integer, and because above() compares digits, not numbers.
struct IntegerRange {
    std::string_view name;
    std::string_view lowest;  // its magnitude
    std::string_view highest;
    std::string_view highestUnsigned;
};

// Entries must be written without leading zeros, or the length comparison in above() would go
// wrong. kBigint refers to the last entry by its index, so a new row has to keep that index right.
constexpr IntegerRange kIntegerRanges[] = {
    {"tinyint", "128", "127", "255"},
    {"smallint", "32768", "32767", "65535"},
    {"mediumint", "8388608", "8388607", "16777215"},
    {"int", "2147483648", "2147483647", "4294967295"},
    {"bigint", "9223372036854775808", "9223372036854775807", "18446744073709551615"},
};
constexpr const IntegerRange& kBigint = kIntegerRanges[4];

// A name that is not in the table gets the bigint range.
const IntegerRange& integerRange(std::string_view name) {
    for (const IntegerRange& r : kIntegerRanges) {
        if (r.name == name)
            return r;
    }
    return kBigint;
}

// Looks at the whole part only; addNumber refuses a fraction before it uses this for the column's
// own type.
bool outside(const NumberShape& n, const IntegerRange& r, bool isUnsigned) {
    // Any negative number is outside an unsigned type. The negative bound has its own magnitude,
    // because -128 fits a tinyint while 128 does not.
    if (n.negative)
        return isUnsigned || above(n, r.lowest);
    return above(n, isUnsigned ? r.highestUnsigned : r.highest);
}

// Recognises the spellings of NaN and infinity, in any case and with an optional sign, so
// addNumber can give them a reason of their own.
bool isSpecial(std::string_view text) {
    text = withoutBlanks(text);
    // The longest accepted form, "-infinity", has 9 characters; anything longer is ruled out
    // before a copy is made.
    if (text.size() > 9)
        return false;
    std::string s = text::toLowerAscii(text);
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
        s.erase(0, 1);
    return s == "nan" || s == "inf" || s == "infinity";
}

// The value of a number's text as a double; nothing when beyond every double.
std::optional<double> toDouble(std::string_view text, const NumberShape& n) {
    std::string_view s = withoutBlanks(text);
    // std::from_chars takes a leading minus but no plus.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)end;
    // from_chars reports the same error for too large and too small and leaves v unchanged. Digits
    // before the point tell the two apart: 1e400 has them and gives nothing, 1e-400 has none and
    // counts as 0.
    if (ec == std::errc::result_out_of_range)
        return n.intDigits > 0 ? std::nullopt : std::optional<double>(0.0);  // else too small
    return v;
}

// Whether one DECIMAL can have both this many digits before the point and this many after it.
bool decimalHolds(long long intDigits, long long decimals) {
    return decimals <= kDecimalScale && intDigits + decimals <= kDecimalDigits;
}

std::string decimalType(long long intDigits, long long decimals) {
    // The precision counts the digits on both sides, so 19 before and 2 after make decimal(21,2).
    // It is at least 1, since zero alone needs no digits here but DECIMAL needs one.
    const long long precision = std::max(intDigits + decimals, 1LL);
    return "decimal(" + std::to_string(precision) + "," + std::to_string(decimals) + ")";
}

// --- Texts ---

std::string textTypeFor(long long bytes) {
    // Picks the type by bytes, not characters, because TEXT types are limited in bytes. tinytext
    // is never chosen.
    return bytes <= kPlainLimit ? "text" : bytes <= kMediumLimit ? "mediumtext" : "longtext";
}

std::string blobTypeFor(long long bytes) {
    return bytes <= kPlainLimit ? "blob" : bytes <= kMediumLimit ? "mediumblob" : "longblob";
}

// The smallest of the four sizes that holds `bytes`, by its byte limit.
long long lobLimitFor(long long bytes) {
    // Relies on the limits being listed in ascending order: 240 bytes give 255, and 256 bytes give
    // 65535.
    for (const long long limit : {kTinyLimit, kPlainLimit, kMediumLimit})
        if (bytes <= limit)
            return limit;
    return kLongLimit;
}

std::string_view lobPrefix(long long limit) {
    return limit == kTinyLimit     ? "tiny"
           : limit == kPlainLimit  ? ""
           : limit == kMediumLimit ? "medium"
                                   : "long";
}

// Latin-1 as MySQL has it: Windows-1252, with the five codes it leaves free kept as the
// control characters of the same number.
bool inLatin1(char32_t c) {
    // These ranges have the same code in Unicode and in the character set, so just the 32 bytes
    // from 0x80 to 0x9F need the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    // Built once, on first use, by decoding each byte from 0x80 to 0x9F; byte 0x80, for example,
    // gives the euro sign, U+20AC. The dereference below relies on every such byte converting to
    // valid UTF-8.
    static const std::array<char32_t, 32> kHigh = [] {
        std::array<char32_t, 32> high{};
        for (size_t b = 0; b < high.size(); ++b) {
            const std::string utf8 = platform::windows1252ToUtf8(std::string(1, char(0x80 + b)));
            high[b] = platform::firstUtf8Char(utf8)->code;
        }
        return high;
    }();
    return std::find(kHigh.begin(), kHigh.end(), c) != kHigh.end();
}

// --- Dates ---

struct DateTimeParts {
    bool negative = false;  // a year before year 0, as Oracle writes it
    long long year = 0;     // saturated
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;  // digits of the second's fraction, zeros at its end aside (saturated)
};

// "[-]YYYY-MM-DD[( |T)hh:mm[:ss[.fff]]]"; nothing for any other text.
std::optional<DateTimeParts> dateTimeParts(std::string_view s) {
    s = withoutBlanks(s);
    size_t i = 0;
    // Reads up to `most` digits and reports whether there was at least one. If more digits follow,
    // they stay unread and the next separator fails, so a month of three digits refuses the whole
    // text.
    auto number = [&](size_t most, long long& out) {
        const size_t start = i;
        out = 0;
        while (i < s.size() && isDigit(s[i]) && i - start < most)
            out = std::min(out * 10 + (s[i++] - '0'), kSaturated);
        return i > start;
    };
    // Consumes the character only when it is there, so a failed try leaves the position unchanged
    // and another separator can be tried.
    auto separator = [&](char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    DateTimeParts p;
    if (separator('-'))
        p.negative = true;
    else
        separator('+');
    long long month = 0;
    long long day = 0;
    // The year may have any number of digits, since Oracle's range is wider than MySQL's and
    // addDateTime wants to report it as out of range, not as unreadable. Month and day take one or
    // two digits; their values are checked later by validDate.
    if (!number(s.size(), p.year) || !separator('-') || !number(2, month) || !separator('-') ||
        !number(2, day))
        return std::nullopt;
    p.month = static_cast<int>(month);
    p.day = static_cast<int>(day);
    if (i == s.size())
        return p;
    long long hour = 0;
    long long minute = 0;
    long long second = 0;
    if (!(separator(' ') || separator('T')) || !number(2, hour) || !separator(':') ||
        !number(2, minute))
        return std::nullopt;
    if (separator(':') && !number(2, second))  // the seconds may be left out, as MySQL allows
        return std::nullopt;
    p.hour = static_cast<int>(hour);
    p.minute = static_cast<int>(minute);
    p.second = static_cast<int>(second);
    if (separator('.')) {
        const size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == start)
            return std::nullopt;
        // Finds the last digit that is not zero, so .1200 counts as 2 digits. For .000 the search
        // stops at the point, before `start`, and the count is 0.
        const size_t last = s.find_last_not_of('0', i - 1);
        p.fraction = last == std::string_view::npos || last < start
                         ? 0
                         : static_cast<int>(std::min<size_t>(last + 1 - start, 1000));
    }
    // Anything left over, such as a time zone, makes the text no date.
    if (i != s.size())
        return std::nullopt;
    return p;
}

// Checks the calendar and the clock but not the year; addDateTime has already refused years
// outside 1000 to 9999.
bool validDate(const DateTimeParts& p) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (p.month < 1 || p.month > 12 || p.day < 1)
        return false;
    // The Gregorian rule: 2000 is a leap year and 1900 is not, so 1900-02-29 is refused.
    const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
    const int days = kDays[p.month - 1] + (p.month == 2 && leap ? 1 : 0);
    return p.day <= days && p.hour < 24 && p.minute < 60 && p.second < 60;
}

// A tuple compares field by field from the year down, which is the order of time. The sign is not
// part of it, so inTimestampRange tests that separately.
auto ordered(const DateTimeParts& p) {
    return std::make_tuple(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

bool inTimestampRange(const DateTimeParts& p) {
    return !p.negative && ordered(p) >= std::make_tuple(1970LL, 1, 1, 0, 0, 1) &&
           ordered(p) <= std::make_tuple(2038LL, 1, 19, 3, 14, 7);
}

// No digits means the bare name: datetime for 0, datetime(3) for 3.
std::string withFraction(std::string_view name, int digits) {
    return digits == 0 ? std::string(name) : std::string(name) + "(" + std::to_string(digits) + ")";
}

std::string keptDigits(int digits) {
    return digits == 0 ? "none" : std::to_string(digits);
}

// The text a value goes into a column as; `owned` holds it when it has to be made.
std::string_view valueText(const db::Value& value, std::string& owned) {
    switch (value.kind()) {
        case db::Value::Kind::Integer:
        case db::Value::Kind::Double:
            // The result is a view into `owned` or into the value itself, so both must outlive it.
            owned = value.toText();
            return owned;
        default:
            return value.asString();
    }
}

long long utf8Characters(std::string_view s) {
    // Counts every byte that is not a continuation byte (binary 10xxxxxx), which in valid UTF-8 is
    // one per character.
    return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

}  // namespace

// Splits the canonical text of parseMySqlColumnType into the fields of TargetType. For
// "decimal(10,2) unsigned" the name is decimal, the precision 10, the scale 2 and isUnsigned is
// set. The text is kept whole as well, so messages name the type as the canonical text does, even
// where the name below is replaced by its synonym.
TargetType targetTypeOf(std::string_view mysqlTypeText) {
    TargetType t;
    // `rest` and the words below are views into t.text, so it must not change until they have been
    // read.
    t.text = parseMySqlColumnType(text::trim(mysqlTypeText)).text;
    // The canonical text: name[(a[,b])][ signed|unsigned][ zerofill][ character set x]
    // [ collate y], in lower case with single blanks.
    std::string_view rest = t.text;
    const size_t nameEnd = std::min(rest.find_first_of(" ("), rest.size());
    std::string name(rest.substr(0, nameEnd));
    rest.remove_prefix(nameEnd);
    // "precision" is part of the type's name, not an attribute, and a size could still follow it.
    if (name == "double" && rest.starts_with(" precision"))
        rest.remove_prefix(std::string_view(" precision").size());
    long long first = -1;  // the numbers of the size, -1 for none
    long long second = -1;
    if (rest.starts_with('(')) {
        const size_t close = rest.find(')');
        const std::string_view size = rest.substr(1, close - 1);
        const size_t comma = size.find(',');
        first = text::toLongLong(size.substr(0, comma)).value_or(-1);
        if (comma != std::string_view::npos)
            second = text::toLongLong(size.substr(comma + 1)).value_or(-1);
        rest.remove_prefix(close + 1);
    }
    std::vector<std::string_view> words;
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the blank
        const size_t end = std::min(rest.find(' '), rest.size());
        words.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // The multi-word attributes move the index past their own words: "character set latin1" takes
    // three and "collate latin1_bin" two. The bounds keep a truncated attribute from reading past
    // the end. Other words are ignored.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "unsigned")
            t.isUnsigned = true;
        else if (words[i] == "character" && i + 2 < words.size())
            t.charset = words[i += 2];
        else if (words[i] == "collate" && i + 1 < words.size())
            t.collation = words[++i];
    }
    // A MySQL collation's name starts with its character set: utf8mb4_bin gives utf8mb4. The
    // collation "binary" has no underscore, so the whole name is taken.
    if (t.charset.empty() && !t.collation.empty())
        t.charset = t.collation.substr(0, t.collation.find('_'));

    auto number = [](long long v, long long otherwise) { return v < 0 ? otherwise : v; };
    // Synonyms are folded into one name, so that the constructor and the checks below compare
    // against a single spelling.
    if (name == "integer") {
        name = "int";
    } else if (name == "bool" || name == "boolean") {
        name = "tinyint";
    } else if (name == "numeric" || name == "dec" || name == "fixed") {
        name = "decimal";
    } else if (name == "real") {
        name = "double";
    } else if (name == "float" && second < 0) {
        if (first > 24)  // FLOAT(p) is a double precision column from p = 25
            name = "double";
        // In FLOAT(p) the number only selects the storage size; it is no digit limit, so it must
        // not be kept as one.
        first = -1;
    }
    t.name = name;
    if (name == "decimal") {
        // A bare DECIMAL is DECIMAL(10,0) in MySQL.
        t.precision = static_cast<int>(number(first, 10));
        t.scale = static_cast<int>(number(second, 0));
    } else if ((name == "float" || name == "double") && second >= 0) {
        // Only the form with two numbers, such as float(10,2), fixes the digits. addNumber then
        // holds such a column to its scale as it does a DECIMAL.
        t.precision = static_cast<int>(first);
        t.scale = static_cast<int>(second);
    } else if (name == "char" || name == "binary") {
        // CHAR and BINARY without a length hold one.
        t.length = number(first, 1);
    } else if (name == "varchar" || name == "varbinary" || name == "text" || name == "blob") {
        // -1 stands for no length given; the constructor then uses the plain TEXT or BLOB limit.
        t.length = number(first, -1);
    } else if (name == "datetime" || name == "timestamp" || name == "time") {
        t.fsp = static_cast<int>(number(first, 0));
    }
    return t;
}

ColumnFit::ColumnFit(TargetType type, std::string_view tableCharset) : type_(std::move(type)) {
    const std::string& n = type_.name;
    // The column's own character set wins over the table's, and utf8mb4 stands in when neither is
    // given. The name is lowered because charsetOf compares exact lower-case names.
    charsetName_ =
        !type_.charset.empty() ? type_.charset : text::toLowerAscii(text::trim(tableCharset));
    if (charsetName_.empty())
        charsetName_ = "utf8mb4";
    charset_ = charsetOf(charsetName_);
    if (n == "tinyint" || n == "smallint" || n == "mediumint" || n == "int" || n == "bigint") {
        family_ = Family::Integer;
    } else if (n == "decimal") {
        family_ = Family::Decimal;
    } else if (n == "float" || n == "double") {
        family_ = Family::Float;
    } else if (n == "char" || n == "varchar") {
        family_ = Family::Character;
        // CHAR and VARCHAR are limited in characters and the TEXT types in bytes, so a character
        // column sets one of limitChars_ and limitBytes_ and addText tests each only when it is
        // not negative.
        limitChars_ = type_.length;
    } else if (n == "tinytext" || n == "text" || n == "mediumtext" || n == "longtext") {
        family_ = Family::Character;
        // TEXT(M) is the smallest text type that holds M characters of its character set.
        limitBytes_ = n == "tinytext"     ? kTinyLimit
                      : n == "mediumtext" ? kMediumLimit
                      : n == "longtext"   ? kLongLimit
                      : type_.length < 0  ? kPlainLimit
                                          : lobLimitFor(type_.length * longestCharacter(charset_));
        // The name of the size actually used, which can differ from the one written: text(50) in
        // utf8mb4 needs 200 bytes and so is a tinytext. addText mentions it when the two differ.
        limitName_ = std::string(lobPrefix(limitBytes_)) + "text";
    } else if (n == "binary" || n == "varbinary") {
        family_ = Family::Binary;
        limitBytes_ = type_.length;
        // Set to the type's own text so that addBytes adds no "(a ...)" remark.
        limitName_ = type_.text;
    } else if (n == "tinyblob" || n == "blob" || n == "mediumblob" || n == "longblob") {
        family_ = Family::Binary;
        // BLOB(M) counts bytes, so M needs no factor for the character set, unlike TEXT(M).
        limitBytes_ = n == "tinyblob"     ? kTinyLimit
                      : n == "mediumblob" ? kMediumLimit
                      : n == "longblob"   ? kLongLimit
                      : type_.length < 0  ? kPlainLimit
                                          : lobLimitFor(type_.length);
        limitName_ = std::string(lobPrefix(limitBytes_)) + "blob";
    } else if (n == "date" || n == "datetime" || n == "timestamp") {
        family_ = Family::Date;
    }
}

// Checks one value. `rowKey` is called only for the first misfit, so building the key costs
// nothing for the rows that fit. NULL is passed over, as it says nothing about the size needed.
void ColumnFit::add(const db::Value& value, const std::function<std::string()>& rowKey) {
    if (value.isNull() || family_ == Family::Unchecked)
        return;
    std::string reason;
    // Only the first misfit's reason is kept, so later calls pass no string and the checkers skip
    // composing one. They still update the totals, which the suggestion depends on.
    std::string* wanted = first_ ? nullptr : &reason;
    bool fit = true;
    switch (family_) {
        case Family::Integer:
        case Family::Decimal:
        case Family::Float:
            fit = addNumber(value, wanted);
            break;
        case Family::Character:
            fit = addText(value, wanted);
            break;
        case Family::Binary:
            fit = addBytes(value, wanted);
            break;
        case Family::Date:
            fit = addDateTime(value, wanted);
            break;
        case Family::Unchecked:
            break;
    }
    if (fit)
        return;
    ++misfits_;
    // The count stays 0 here; firstMisfit fills it in from misfits_ when asked.
    if (!first_)
        first_ = Misfit{rowKey ? rowKey() : std::string(), shownValue(value), std::move(reason), 0};
}

// Adds the totals of another part of the same column, both built for the same type and character
// set; neither is compared here. Sums, maxima and flags come out the same in any order, but the
// first misfit and the first noType_ reason come from this object if it has one, so parts must be
// merged in row order.
void ColumnFit::merge(const ColumnFit& later) {
    misfits_ += later.misfits_;
    if (!first_)
        first_ = later.first_;
    if (noType_.empty())
        noType_ = later.noType_;
    intDigits_ = std::max(intDigits_, later.intDigits_);
    decimals_ = std::max(decimals_, later.decimals_);
    beyondBigint_ = beyondBigint_ || later.beyondBigint_;
    beyondUnsignedBigint_ = beyondUnsignedBigint_ || later.beyondUnsignedBigint_;
    beyondDouble_ = beyondDouble_ || later.beyondDouble_;
    notNumber_ = notNumber_ || later.notNumber_;
    doubleBeyondDecimal_ = doubleBeyondDecimal_ || later.doubleBeyondDecimal_;
    otherBeyondDecimal_ = otherBeyondDecimal_ || later.otherBeyondDecimal_;
    chars_ = std::max(chars_, later.chars_);
    bytes_ = std::max(bytes_, later.bytes_);
    utf8Bytes_ = std::max(utf8Bytes_, later.utf8Bytes_);
    outsideCharset_ = outsideCharset_ || later.outsideCharset_;
    fraction_ = std::max(fraction_, later.fraction_);
    beyondTimestamp_ = beyondTimestamp_ || later.beyondTimestamp_;
    timeOfDay_ = timeOfDay_ || later.timeOfDay_;
}

std::optional<ColumnFit::Misfit> ColumnFit::firstMisfit() const {
    if (!first_)
        return std::nullopt;
    Misfit m = *first_;
    m.count = misfits_;
    return m;
}

// Measures the number, then tests it against the column. `reason` may be null and is written only
// for a misfit.
bool ColumnFit::addNumber(const db::Value& value, std::string* reason) {
    std::string owned;
    const std::string_view text = valueText(value, owned);
    // Length is recorded for every value, numbers included, because characterFallback has to size
    // a column for all of them if one turns out not to be a number.
    chars_ = std::max(chars_, utf8Characters(text));
    utf8Bytes_ = std::max(utf8Bytes_, static_cast<long long>(text.size()));
    const bool special = value.kind() == db::Value::Kind::Double ? !std::isfinite(value.asDouble())
                                                                 : isSpecial(text);
    const std::optional<NumberShape> n = special ? std::nullopt : numberShape(text);
    if (!n) {
        notNumber_ = true;
        if (reason && special)
            *reason = shownValue(value) +
                      ": MySQL numbers have no NaN or infinity; only a character column such "
                      "as varchar(20) keeps it";
        else if (reason)
            *reason = text.empty() ? "an empty text is not a number"
                                   : "'" + shownValue(value) + "' is not a number";
        return false;
    }
    // All measurements come before the first refusal, so the suggestion covers both the values
    // that fit and those that do not. With 12.34 and 100000 in a bigint column, 6 digits before
    // the point and 2 after it are remembered.
    intDigits_ = std::max(intDigits_, n->intDigits);
    decimals_ = std::max(decimals_, n->decimals);
    beyondBigint_ = beyondBigint_ || outside(*n, kBigint, false);
    beyondUnsignedBigint_ = beyondUnsignedBigint_ || outside(*n, kBigint, true);
    // Remembers which kind of value broke DECIMAL's limits, since numberSuggestion can still offer
    // double when only values read as doubles did.
    if (!decimalHolds(n->intDigits, n->decimals)) {
        if (value.kind() == db::Value::Kind::Double)
            doubleBeyondDecimal_ = true;
        else
            otherBeyondDecimal_ = true;
    }
    // Only a float column needs the conversion; for the other families a 0.0 stands in, so
    // beyondDouble_ stays false.
    const std::optional<double> asDouble =
        family_ == Family::Float ? toDouble(text, *n) : std::optional<double>(0.0);
    const bool overDouble = !asDouble;
    const bool overFloat = overDouble || std::fabs(*asDouble) > FLT_MAX;
    beyondDouble_ = beyondDouble_ || overDouble;

    auto shown = [&] { return shownValue(value); };
    // The copy refuses a value it would have to round (db::fitToColumn).
    const long long keptDecimals = family_ == Family::Integer ? 0 : std::max(type_.scale, 0);
    // A float or double without a scale has no fixed number of decimals, so the digit checks below
    // do not apply to it.
    const bool fixed = family_ != Family::Float || type_.scale >= 0;
    // Tested before the range, so 300.5 in a tinyint is reported for its fraction.
    if (fixed && n->decimals > keptDecimals) {
        if (reason && family_ == Family::Integer)
            *reason = shown() + " has a fraction; " + type_.text + " keeps whole numbers";
        else if (reason)
            *reason = shown() + " has " + plural(n->decimals, "decimal", "decimals") + "; " +
                      type_.text + " keeps " + std::to_string(keptDecimals);
        return false;
    }
    if (family_ == Family::Integer) {
        const IntegerRange& r = integerRange(type_.name);
        if (!outside(*n, r, type_.isUnsigned))
            return true;
        if (reason) {
            const std::string low = type_.isUnsigned ? "0" : "-" + std::string(r.lowest);
            const std::string_view high = type_.isUnsigned ? r.highestUnsigned : r.highest;
            *reason = shown() + " is outside the range of " + type_.text + ", " + low + " to " +
                      std::string(high);
        }
        return false;
    }
    if (type_.isUnsigned && n->negative) {
        if (reason)
            *reason = shown() + " is negative; " + type_.text + " keeps no negative numbers";
        return false;
    }
    // With the decimals already known to fit, this completes the check: decimal(10,2) leaves 8
    // digits before the point, so 123456789.5 with its 9 is refused.
    if (fixed && n->intDigits > type_.precision - type_.scale) {
        if (reason)
            *reason = shown() + " has " + plural(n->intDigits, "digit", "digits") +
                      " before the point; " + type_.text + " keeps " +
                      std::to_string(type_.precision - type_.scale);
        return false;
    }
    if (family_ == Family::Float && (type_.name == "float" ? overFloat : overDouble)) {
        if (reason)
            *reason = shown() + " is beyond the range of " + type_.text + " (" +
                      (type_.name == "float" ? "3.402823466e+38" : "1.7976931348623157e+308") + ")";
        return false;
    }
    return true;
}

// Counts characters, bytes in the column's character set and bytes in UTF-8 in one pass, then
// tests in a fixed order: valid UTF-8, character set, characters, bytes. The first failure gives
// the reason.
bool ColumnFit::addText(const db::Value& value, std::string* reason) {
    std::string owned;
    const std::string_view s = valueText(value, owned);
    auto chars = static_cast<long long>(s.size());
    auto stored = chars;
    long long invalid = 0;
    size_t firstInvalid = 0;
    std::string_view outside;  // the first character outside the character set
    char32_t outsideCode = 0;
    // In the binary character set each byte is a character, so the size is the answer and the text
    // is not decoded.
    if (charset_ != Charset::Binary) {
        chars = 0;
        stored = 0;
        // Every character set here holds ASCII, each character in as many bytes.
        const int asciiBytes = storedBytes(charset_, U'a', 1);
        for (size_t i = 0; i < s.size();) {
            ++chars;
            // ASCII takes a shorter way without decoding; its width is worked out once before the
            // loop, for example 2 in utf16 and 4 in utf32.
            if (static_cast<unsigned char>(s[i]) < 0x80) {
                stored += asciiBytes;
                ++i;
                continue;
            }
            const auto c = platform::firstUtf8Char(s.substr(i));
            // A bad byte counts as one character of one byte, and reading resumes at the next
            // byte, so one bad byte does not hide the rest of the text.
            if (!c) {
                if (invalid++ == 0)
                    firstInvalid = i;
                ++stored;
                ++i;
                continue;
            }
            stored += storedBytes(charset_, c->code, c->length);
            // Only the first such character is kept, for the message. The view points into `s`,
            // which stays alive until the reason is written.
            if (outside.empty() && !inCharset(charset_, c->code)) {
                outside = s.substr(i, c->length);
                outsideCode = c->code;
            }
            i += c->length;
        }
    }
    // Recorded before the checks, so that textSuggestion sees the longest text even when it is
    // refused for another reason.
    chars_ = std::max(chars_, chars);
    bytes_ = std::max(bytes_, stored);
    utf8Bytes_ = std::max(utf8Bytes_, static_cast<long long>(s.size()));
    outsideCharset_ = outsideCharset_ || !outside.empty();

    if (invalid > 0) {
        noType("the text is not valid UTF-8, which no character column takes");
        if (reason)
            *reason = "the text holds " + plural(invalid, "byte", "bytes") +
                      (invalid == 1 ? " that is" : " that are") +
                      " not UTF-8 (the first at offset " + std::to_string(firstInvalid) + ")";
        return false;
    }
    // With an unknown character set, inCharset accepts only ASCII, so any other character lands
    // here and the reason says that the check cannot tell.
    if (!outside.empty()) {
        if (reason && charset_ == Charset::Unknown)
            *reason = "cannot tell whether " + shownCharacter(outside, outsideCode) +
                      " is in character set " + charsetName_ +
                      ": the check knows ascii, latin1, utf8mb3, utf8mb4, ucs2, utf16, utf32 "
                      "and binary";
        else if (reason)
            *reason =
                shownCharacter(outside, outsideCode) + " is not in character set " + charsetName_;
        return false;
    }
    if (limitChars_ >= 0 && chars > limitChars_) {
        if (reason)
            *reason = (charset_ == Charset::Binary ? plural(chars, "byte", "bytes")
                                                   : plural(chars, "character", "characters")) +
                      "; " + type_.text + " holds at most " + std::to_string(limitChars_);
        return false;
    }
    // Bytes depend on the character set: 200 times é take 400 bytes in utf8mb4, too many for a
    // tinytext, but only 200 in latin1.
    if (limitBytes_ >= 0 && stored > limitBytes_) {
        if (reason)
            *reason = plural(stored, "byte", "bytes") + " in " + charsetName_ + "; " + type_.text +
                      (type_.name == limitName_ ? "" : " (a " + limitName_ + ")") +
                      " holds at most " + std::to_string(limitBytes_) + " bytes";
        return false;
    }
    return true;
}

// Compares the raw size in bytes with the limit; the content plays no part.
bool ColumnFit::addBytes(const db::Value& value, std::string* reason) {
    std::string owned;
    const auto size = static_cast<long long>(valueText(value, owned).size());
    bytes_ = std::max(bytes_, size);
    if (size <= limitBytes_)
        return true;
    if (reason)
        *reason =
            plural(size, "byte", "bytes") + "; " + type_.text +
            (type_.name == limitName_ || limitName_ == type_.text ? ""
                                                                  : " (a " + limitName_ + ")") +
            " holds at most " + std::to_string(limitBytes_) + " bytes";
    return false;
}

// Parses the value, then refuses in order: not a date, year out of range, impossible date, too
// long a fraction. Each of these has no MySQL date type to offer and so sets noType_. What remains
// can only miss the column's own type, and that has a suggestion.
bool ColumnFit::addDateTime(const db::Value& value, std::string* reason) {
    std::string owned;
    const std::optional<DateTimeParts> p = dateTimeParts(valueText(value, owned));
    auto shown = [&] { return shownValue(value); };
    if (!p) {
        // noType keeps only the first reason anyway; testing here avoids building the text for
        // each further value.
        if (noType_.empty())
            noType("'" + shown() + "' is not a date and time");
        if (reason)
            *reason = "'" + shown() + "' is not a date and time of the form YYYY-MM-DD hh:mm:ss";
        return false;
    }
    fraction_ = std::max(fraction_, p->fraction);
    const std::string_view mysqlType = type_.name == "date" ? "DATE" : "DATETIME";
    // Comes before validDate, so a year out of range is reported as such even if the day is wrong
    // too.
    if (p->negative || p->year < 1000 || p->year > 9999) {
        noType("MySQL's " + std::string(mysqlType) + " holds years 1000 to 9999");
        if (reason)
            *reason = shown() + " is outside the range of " + type_.text + "; MySQL's " +
                      std::string(mysqlType) + " holds years 1000 to 9999";
        return false;
    }
    if (!validDate(*p)) {
        if (noType_.empty())
            noType(shown() + " is not a valid date and time");
        if (reason)
            *reason = shown() + " is not a valid date and time";
        return false;
    }
    if (p->fraction > kLongestFraction) {
        noType("MySQL keeps at most 6 digits of a second's fraction");
        if (reason)
            *reason = shown() + " has " + plural(p->fraction, "digit", "digits") +
                      " of a second's fraction; MySQL keeps at most 6";
        return false;
    }
    bool fit = true;
    // Takes a function, not a text, so the words are made only for the first reason and only when
    // one is wanted. It does not return, so a timestamp value that fails on range still goes
    // through the fraction check.
    auto misfit = [&](auto why) {
        if (fit && reason)
            *reason = shown() + why();
        fit = false;
    };
    if (type_.name == "timestamp" && !inTimestampRange(*p)) {
        beyondTimestamp_ = true;
        misfit([] {
            return std::string(
                " is outside the range of TIMESTAMP, 1970-01-01 00:00:01 to 2038-01-19 "
                "03:14:07");
        });
    }
    if (type_.name == "date") {
        // A date column accepts a time of exactly midnight, since dropping it loses nothing.
        if (p->hour != 0 || p->minute != 0 || p->second != 0 || p->fraction != 0) {
            timeOfDay_ = true;
            misfit([&] { return " has a time of day; " + type_.text + " keeps only the date"; });
        }
    } else if (p->fraction > type_.fsp) {
        // The copy drops only zeros of the fraction (db::fitToColumn).
        misfit([&] {
            return " has " + plural(p->fraction, "digit", "digits") + " of a second's fraction; " +
                   type_.text + " keeps " + keptDigits(type_.fsp);
        });
    }
    return fit;
}

void ColumnFit::noType(std::string why) {
    // The first reason stays; a non-empty noType_ also makes textSuggestion and dateSuggestion
    // offer no type.
    if (noType_.empty())
        noType_ = std::move(why);
}

// Nothing when every value fits, and also when no type was found; noTypeReason tells the second
// case apart by giving a reason.
std::optional<std::string> ColumnFit::suggestedType() const {
    if (fits())
        return std::nullopt;
    switch (family_) {
        case Family::Integer:
        case Family::Decimal:
        case Family::Float:
            return numberSuggestion();
        case Family::Character:
            return textSuggestion();
        case Family::Binary:
            return bytesSuggestion();
        case Family::Date:
            return dateSuggestion();
        case Family::Unchecked:
            break;
    }
    return std::nullopt;
}

std::string ColumnFit::noTypeReason() const {
    if (fits() || suggestedType())
        return {};
    // Number columns do not set noType_, so their reason is built from the digits measured.
    if (family_ == Family::Integer || family_ == Family::Decimal || family_ == Family::Float)
        return "no MySQL number type keeps every value exactly: they need " +
               plural(intDigits_, "digit", "digits") + " before the point and " +
               std::to_string(decimals_) + " after it, and DECIMAL keeps at most " +
               std::to_string(kDecimalDigits) + " digits, " + std::to_string(kDecimalScale) +
               " of them after the point";
    return noType_;
}

// A character column for values of a number column that are no numbers.
std::string ColumnFit::characterFallback() const {
    // At least varchar(20), so short texts such as "N/A" among the numbers do not make the column
    // narrower than that. Beyond 4000 characters a text type is chosen by the UTF-8 size.
    return chars_ <= kLongestVarchar ? "varchar(" + std::to_string(std::max(chars_, 20LL)) + ")"
                                     : textTypeFor(utf8Bytes_);
}

// Goes from the narrowest change to the widest: bigint, bigint unsigned, double for a float
// column, then a DECIMAL wide enough for both the old column and the values. A value that is no
// number overrides all of these.
std::optional<std::string> ColumnFit::numberSuggestion() const {
    if (notNumber_)
        return characterFallback();
    // The digits the column already gives, widened to what the values need.
    long long givenInt = 0;
    long long givenScale = 0;
    if (family_ == Family::Integer) {
        const IntegerRange& r = integerRange(type_.name);
        // The digits of the highest value: 19 for bigint, 10 for int.
        givenInt =
            static_cast<long long>((type_.isUnsigned ? r.highestUnsigned : r.highest).size());
    } else if (type_.scale >= 0) {
        givenInt = type_.precision - type_.scale;
        givenScale = type_.scale;
    }
    const long long scale = std::max(givenScale, decimals_);
    // What the values need always counts, but what the column gave is cut to the room the scale
    // leaves. For decimal(65,0) and 12.34 the scale is 2, so 63 digits remain before the point and
    // the result is decimal(65,2).
    const long long intDigits = std::max(intDigits_, std::min(givenInt, kDecimalDigits - scale));
    if (family_ == Family::Integer && decimals_ == 0 && !beyondBigint_)
        return "bigint";
    // Reached when a value is above the signed range: 10000000000000000000 still fits. A negative
    // value in the same column sets beyondUnsignedBigint_, and the choice falls to decimal(20,0).
    if (family_ == Family::Integer && decimals_ == 0 && !beyondUnsignedBigint_)
        return "bigint unsigned";
    if (family_ == Family::Float && !beyondDouble_)
        return "double";
    // A bigint column holding 12.34 ends here with its 19 digits kept and becomes decimal(21,2).
    if (decimalHolds(intDigits, scale))
        return decimalType(intDigits, scale);
    // A double read from the source is kept exactly by a double column.
    if (doubleBeyondDecimal_ && !otherBeyondDecimal_ && !beyondDouble_)
        return "double";
    return std::nullopt;
}

std::optional<std::string> ColumnFit::textSuggestion() const {
    if (!noType_.empty())
        return std::nullopt;
    const bool toUtf8mb4 = outsideCharset_;
    // In utf8mb4 a character takes the bytes it has in UTF-8, so after a change of character set
    // the UTF-8 size applies, not the one counted for the old set.
    const long long bytes = toUtf8mb4 ? utf8Bytes_ : bytes_;
    std::string base;
    if (limitChars_ >= 0) {
        // The length was enough, so the misfit is about the character set, and the size stays: a
        // varchar(10) in latin1 that meets U+0100 becomes varchar(10) character set utf8mb4.
        if (chars_ <= limitChars_)
            base = type_.name + "(" + std::to_string(limitChars_) + ")";
        else if (chars_ <= kLongestVarchar)
            base = "varchar(" + std::to_string(chars_) + ")";
        else
            base = textTypeFor(bytes);
    } else {
        base = bytes <= limitBytes_ ? limitName_ : textTypeFor(bytes);
    }
    // The old collation is left out on purpose, because a MySQL collation belongs to one character
    // set and would not go with utf8mb4.
    if (toUtf8mb4)
        return base + " character set utf8mb4";
    // Otherwise the given character set and collation are carried over, as bytes_ was counted for
    // that set.
    if (!type_.charset.empty())
        base += " character set " + type_.charset;
    if (!type_.collation.empty())
        base += " collate " + type_.collation;
    return base;
}

// A binary or varbinary column stays in the varbinary family up to 4000 bytes; beyond that, and
// for BLOB columns, the byte count picks the blob type.
std::string ColumnFit::bytesSuggestion() const {
    if (type_.name == "binary" || type_.name == "varbinary")
        return bytes_ <= kLongestVarchar
                   ? "varbinary(" + std::to_string(std::max(bytes_, 1LL)) + ")"
                   : blobTypeFor(bytes_);
    return blobTypeFor(bytes_);
}

std::optional<std::string> ColumnFit::dateSuggestion() const {
    if (!noType_.empty())
        return std::nullopt;
    // A timestamp within range failed only on its fraction, so it stays a timestamp with more
    // digits: .123 in a plain timestamp gives timestamp(3). One outside the range has to become a
    // datetime.
    if (type_.name == "timestamp" && !beyondTimestamp_)
        return withFraction("timestamp", std::max(type_.fsp, fraction_));
    // A date column arrives here because of a time of day, so it becomes a datetime with just the
    // fraction digits the values need.
    return withFraction("datetime", std::max(type_.name == "date" ? 0 : type_.fsp, fraction_));
}

// Expects lower-case names. utf8 is MySQL's older name for utf8mb3, and utf16le differs from utf16
// only in byte order, which changes neither the repertoire nor the sizes.
ColumnFit::Charset ColumnFit::charsetOf(std::string_view name) {
    if (name == "binary")
        return Charset::Binary;
    if (name == "ascii")
        return Charset::Ascii;
    if (name == "latin1")
        return Charset::Latin1;
    if (name == "utf8" || name == "utf8mb3")
        return Charset::Utf8mb3;
    if (name == "utf8mb4")
        return Charset::Utf8mb4;
    if (name == "ucs2")
        return Charset::Ucs2;
    if (name == "utf16" || name == "utf16le")
        return Charset::Utf16;
    if (name == "utf32")
        return Charset::Utf32;
    return Charset::Unknown;
}

bool ColumnFit::inCharset(Charset charset, char32_t c) {
    switch (charset) {
        case Charset::Ascii:
        case Charset::Unknown:
            // For an unknown set only ASCII is taken as certain.
            return c < 0x80;
        case Charset::Latin1:
            return inLatin1(c);
        case Charset::Utf8mb3:
        case Charset::Ucs2:
            // Both sets stop at the Basic Multilingual Plane, so an emoji such as U+1F600 is
            // refused.
            return c <= 0xFFFF;
        default:
            return true;
    }
}

int ColumnFit::storedBytes(Charset charset, char32_t c, size_t utf8Length) {
    switch (charset) {
        case Charset::Binary:
        case Charset::Ascii:
        case Charset::Latin1:
            return 1;
        case Charset::Ucs2:
            return 2;
        case Charset::Utf16:
            // Characters above U+FFFF are stored as a surrogate pair, two units of 2 bytes.
            return c > 0xFFFF ? 4 : 2;
        case Charset::Utf32:
            return 4;
        default:
            // The UTF-8 sets store the sequence as it is; an unknown set is counted the same way.
            return static_cast<int>(utf8Length);
    }
}

// The widest character of a set, with which the constructor turns the M of TEXT(M) into bytes. It
// has to agree with storedBytes: text(100) means 100 bytes in latin1 and 400 in utf8mb4.
int ColumnFit::longestCharacter(Charset charset) {
    switch (charset) {
        case Charset::Binary:
        case Charset::Ascii:
        case Charset::Latin1:
            return 1;
        case Charset::Ucs2:
            return 2;
        case Charset::Utf8mb3:
            return 3;
        default:
            return 4;
    }
}

}  // namespace qm::engine
