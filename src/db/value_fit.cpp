#include "db/value_fit.h"

namespace qm::db {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The exponent's digits, saturated far beyond any real column's scale.
long long readExponent(std::string_view digits) {
    constexpr long long kLimit = 1'000'000'000;
    long long e = 0;
    for (char c : digits) {
        e = e * 10 + (c - '0');
        // Checked after every digit, so e stays near ten times the limit at most and cannot
        // overflow, however long the exponent is.
        if (e > kLimit)
            return kLimit;
    }
    return e;
}

std::string_view withoutBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The digits of the second's fraction in "YYYY-MM-DD HH:MM:SS.ffffff", if it has the form.
std::optional<size_t> fractionStart(std::string_view s) {
    constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd.";
    // At least one digit must follow the point, so a text of exactly the pattern's 20 characters
    // has no fraction.
    if (s.size() <= kPattern.size())
        return std::nullopt;
    for (size_t i = 0; i < kPattern.size(); ++i) {
        const char p = kPattern[i];
        const char c = s[i];
        // A 'd' stands for any digit, the blank also matches the 'T' of ISO 8601, and other
        // characters match themselves.
        if (p == 'd' ? !isDigit(c) : (p == ' ' ? (c != ' ' && c != 'T') : c != p)) {
            return std::nullopt;
        }
    }
    // Anything after the digits, such as a 'Z' or a zone offset, means the text does not have the
    // form.
    for (size_t i = kPattern.size(); i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return std::nullopt;
    }
    return kPattern.size();
}

std::string roundedMessage(const Value& value, const Column& column) {
    return "Value '" + value.toText() + "' for column " + column.name + " would be rounded";
}

std::string cutMessage(const Value& value, const Column& column) {
    return "Value '" + value.toText() + "' for column " + column.name +
           " would lose digits of its fractional seconds";
}

}  // namespace

std::optional<long long> neededDecimals(std::string_view s) {
    s = withoutBlanks(s);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t intStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    const std::string_view intDigits = s.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (i < s.size() && s[i] == '.') {
        const size_t fracStart = ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        fracDigits = s.substr(fracStart, i - fracStart);
    }
    // One side of the point may be empty, as in ".5" or "5.", but not both; this also turns away
    // "inf" and "nan".
    if (intDigits.empty() && fracDigits.empty())
        return std::nullopt;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        // The index moves past either sign, but only a minus sets the flag.
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        const size_t expStart = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == expStart)
            return std::nullopt;
        exponent = readExponent(s.substr(expStart, i - expStart));
        if (negative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;

    // value = digits * 10^(exponent - fraction length); trailing zeros of the digits
    // move the point to the right.
    std::string digits(intDigits);
    digits.append(fracDigits);
    // "1.25E1" gives digits "125" and scale 1 - 2 = -1, so one decimal is needed, as for 12.5.
    // "-12.50" gives "1250" and -2; dropping the zero makes it -1, again one decimal.
    long long scale = exponent - static_cast<long long>(fracDigits.size());
    size_t end = digits.size();
    while (end > 0 && digits[end - 1] == '0') {
        --end;
        ++scale;
    }
    // Zero needs its own answer: "0.000E-5" starts at scale -8 and loses four zeros, which would
    // otherwise be reported as four decimals.
    if (end == 0)
        return 0;  // zero
    return scale >= 0 ? 0 : -scale;
}

std::optional<std::string> fitToColumn(Value& value, const Column& column) {
    switch (value.kind()) {
        case Value::Kind::Null:
        case Value::Kind::Integer:
        case Value::Kind::Bytes:
            return std::nullopt;
        default:
            break;
    }
    // FLOAT(M,D) and DOUBLE(M,D) round to D decimals without a warning, as DECIMAL does;
    // a plain FLOAT or DOUBLE reports 31 decimals (NOT_FIXED_DEC) and keeps what it can.
    constexpr int kNotFixedDecimals = 31;
    const bool fixedFloat =
        column.type == ColumnType::Float && column.scale >= 0 && column.scale < kNotFixedDecimals;
    if (column.type == ColumnType::Integer || column.type == ColumnType::Decimal || fixedFloat) {
        if (value.kind() == Value::Kind::DateTime)
            return std::nullopt;
        // Text and decimals are looked at where they are; only a double needs its text made.
        const std::string doubleText =
            value.kind() == Value::Kind::Double ? shortestText(value.asDouble()) : std::string();
        const std::string_view text =
            value.kind() == Value::Kind::Double ? doubleText : std::string_view(value.asString());
        const std::optional<long long> decimals = neededDecimals(text);
        if (!decimals)
            return std::nullopt;  // not a number: strict mode refuses it
        const long long allowed = column.type == ColumnType::Integer ? 0 : column.scale;
        if (*decimals > allowed)
            return roundedMessage(value, column);
        return std::nullopt;
    }
    if (column.type == ColumnType::DateTime &&
        (value.kind() == Value::Kind::DateTime || value.kind() == Value::Kind::Text)) {
        const std::string& text = value.asString();
        const std::optional<size_t> fraction = fractionStart(text);
        const size_t keep = static_cast<size_t>(column.scale < 0 ? 0 : column.scale);
        if (fraction && text.size() - *fraction > keep) {
            // Digits the column cannot keep would be cut (MariaDB) or rounded (MySQL, up
            // to the next day at 23:59:59.9): only zeros may go.
            const size_t cutFrom = *fraction + keep;
            if (text.find_first_not_of('0', cutFrom) != std::string::npos)
                return cutMessage(value, column);
            std::string cut = text.substr(0, keep == 0 ? *fraction - 1 : cutFrom);
            value = value.kind() == Value::Kind::DateTime ? Value::dateTime(std::move(cut))
                                                          : Value::text(std::move(cut));
        }
    }
    return std::nullopt;
}

}  // namespace qm::db
