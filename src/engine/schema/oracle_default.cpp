#include "engine/schema/oracle_default.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/schema/oracle_literal.h"
#include "engine/sql_text.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

using Kind = DefaultClause::Kind;

DefaultClause carried(std::string text) {
    return {Kind::Carried, std::move(text)};
}
DefaultClause notCarried(std::string why) {
    return {Kind::NotCarried, std::move(why)};
}

// What the MySQL type text says about the values the column holds.
struct TargetType {
    enum class Sort { Decimal, Int, BigInt, VarChar, Text, DateTime, Binary, Unknown };
    Sort sort = Sort::Unknown;
    std::string shown;      // the type text without its leading blank
    int64_t precision = 0;  // decimal: digits; varchar: characters; DATETIME: fraction digits
    int64_t scale = 0;      // decimal: fraction digits
    size_t maxBytes = 0;    // text types: the most bytes a value holds
    bool fractionWritten = false;  // DATETIME(n) rather than DATETIME
};

// "name(arguments)" or "name": the lower-case name and the arguments' text.
struct TypeParts {
    std::string name;
    std::optional<std::string> arguments;
};

std::optional<TypeParts> typeParts(std::string_view type) {
    const size_t open = type.find('(');
    if (open == std::string_view::npos)
        return TypeParts{text::toLowerAscii(type), std::nullopt};
    if (type.back() != ')')
        return std::nullopt;
    return TypeParts{text::toLowerAscii(text::trim(type.substr(0, open))),
                     std::string(type.substr(open + 1, type.size() - open - 2))};
}

// A count written as plain digits ("10", " 2"); nothing for anything else.
std::optional<int64_t> count(std::string_view s) {
    const std::string digits = text::trim(s);
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return std::nullopt;
    const std::optional<long long> v = text::toLongLong(digits);
    if (!v)
        return std::nullopt;
    return *v;
}

TargetType targetType(std::string_view mysqlType) {
    using S = TargetType::Sort;
    TargetType t;
    t.shown = text::trim(mysqlType);
    const std::optional<TypeParts> parts = typeParts(t.shown);
    if (!parts)
        return t;
    const std::string& name = parts->name;
    const std::optional<std::string>& args = parts->arguments;
    if (name == "decimal" && args) {
        const size_t comma = args->find(',');
        if (comma == std::string::npos)
            return t;
        const std::optional<int64_t> p = count(args->substr(0, comma));
        const std::optional<int64_t> s = count(args->substr(comma + 1));
        // NUMBER(5,-2) and NUMBER(2,5) give types MySQL has not: nothing to carry there.
        if (!p || !s || *p < 1 || *p > 65 || *s > *p)
            return t;
        t.sort = S::Decimal;
        t.precision = *p;
        t.scale = *s;
    } else if (name == "int" || name == "bigint") {
        t.sort = name == "int" ? S::Int : S::BigInt;
    } else if (name == "varchar" && args) {
        const std::optional<int64_t> n = count(*args);
        if (!n)
            return t;
        t.sort = S::VarChar;
        t.precision = *n;
    } else if (!args && (name == "text" || name == "mediumtext" || name == "longtext")) {
        t.sort = S::Text;
        t.maxBytes = name == "text"         ? 65535
                     : name == "mediumtext" ? 16777215
                                            : std::numeric_limits<uint32_t>::max();
    } else if (name == "datetime") {
        const std::optional<int64_t> n = args ? count(*args) : std::optional<int64_t>(0);
        if (!n || *n > 6)
            return t;
        t.sort = S::DateTime;
        t.precision = *n;
        t.fractionWritten = args.has_value();
    } else if (!args && (name == "tinyblob" || name == "blob" || name == "mediumblob" ||
                         name == "longblob")) {
        t.sort = S::Binary;
    }
    return t;
}

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The text inside the parentheses that enclose all of `t`, as many as there are ("((1))"
// gives "1"); `t` itself when none does ("(1) + (2)") or its parentheses do not pair up.
std::string_view unwrapped(std::string_view t) {
    // closing[i]: where the parenthesis opened at i is closed.
    std::vector<size_t> closing(t.size(), std::string_view::npos);
    std::vector<size_t> open;
    char quote = 0;  // the quote of the literal or name the scan is in
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // A doubled quote closes and opens again: the same as staying inside.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            open.push_back(i);
        } else if (c == ')') {
            if (open.empty())
                return t;
            closing[open.back()] = i;
            open.pop_back();
        }
    }
    if (quote != 0 || !open.empty())
        return t;
    size_t b = 0;
    size_t e = t.size();
    while (e - b >= 2 && t[b] == '(' && closing[b] == e - 1) {
        ++b;
        --e;
        while (b < e && isBlank(t[b]))
            ++b;
        while (e > b && isBlank(t[e - 1]))
            --e;
    }
    return t.substr(b, e - b);
}

std::string notLiteral(const std::string& t) {
    return shownText(t) + " is not a literal or the current time";
}

std::string quotedText(std::string_view value, bool asExpression) {
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "'" + text.
    std::string out = asExpression ? "('" : "'";
    out += mysqlLiteral(value);
    out += asExpression ? "')" : "'";
    return out;
}

DefaultClause textDefault(const std::string& shown, std::string_view value,
                          const TargetType& type) {
    using S = TargetType::Sort;
    if (type.sort == S::VarChar) {
        if (characterCount(value) > static_cast<size_t>(type.precision))
            return notCarried(shownText(shown) + " is longer than " + type.shown);
        return carried(quotedText(value, false));
    }
    if (type.sort == S::Text) {
        if (value.size() > type.maxBytes)
            return notCarried(shownText(shown) + " is longer than " + type.shown);
        // MySQL 8 takes a default for a TEXT column only as an expression in parentheses.
        return carried(quotedText(value, true));
    }
    return notCarried("the text " + shownText(shown) + " on a " + type.shown +
                      " column is converted by Oracle's session settings");
}

DefaultClause numberDefault(const std::string& written, const OracleNumber& n,
                            const TargetType& type) {
    using S = TargetType::Sort;
    const std::string shown = shownText(written);
    switch (type.sort) {
        case S::Decimal: {
            const size_t scale = static_cast<size_t>(type.scale);
            if (n.significantFraction().size() > scale)
                return notCarried(shown + " would be rounded to " + type.shown);
            if (n.whole.size() > static_cast<size_t>(type.precision - type.scale))
                return notCarried(shown + " does not fit " + type.shown);
            if (n.isZero())
                return carried("0");
            std::string out = n.negative ? "-" : "";
            out += n.whole.empty() ? "0" : n.whole;
            const std::string_view fraction =
                n.fraction.size() <= scale ? std::string_view(n.fraction) : n.significantFraction();
            if (!fraction.empty()) {
                out += '.';
                out += fraction;
            }
            return carried(out);
        }
        case S::Int:
        case S::BigInt: {
            if (!n.significantFraction().empty())
                return notCarried(shown + " would be rounded to " + type.shown);
            const std::string whole = n.mysqlText();
            const std::optional<long long> v = text::toLongLong(whole);
            const bool fits =
                v && (type.sort == S::BigInt || (*v >= std::numeric_limits<int32_t>::min() &&
                                                 *v <= std::numeric_limits<int32_t>::max()));
            if (!fits)
                return notCarried(shown + " does not fit " + type.shown);
            return carried(whole);
        }
        case S::VarChar:
        case S::Text: {
            // Oracle writes the number as TO_CHAR does (0.50 as .5, +5 as 5): only the
            // whole numbers it writes as they stand are carried.
            const bool plain = !written.empty() && written.front() != '+' &&
                               written.find('.') == std::string::npos && n.mysqlText() == written;
            if (!plain)
                return notCarried("Oracle writes the number " + shown + " in a " + type.shown +
                                  " column by its own conversion");
            return textDefault(written, written, type);
        }
        default:
            return notCarried("the number " + shown + " is not a value of a " + type.shown +
                              " column");
    }
}

// SYSDATE, SYSTIMESTAMP(3), ...: the fraction digits the current time keeps; nothing when
// `t` is not one of them.
std::optional<int64_t> currentTimeDigits(const std::string& t) {
    struct Clock {
        const char* name;
        int64_t digits;
    };
    static constexpr std::array<Clock, 5> kClocks = {{
        {"SYSDATE", 0},
        {"CURRENT_DATE", 0},
        {"SYSTIMESTAMP", 6},
        {"CURRENT_TIMESTAMP", 6},
        {"LOCALTIMESTAMP", 6},
    }};
    const size_t open = t.find('(');
    const std::string name = text::trim(t.substr(0, open));
    for (const Clock& clock : kClocks) {
        if (!text::iequals(name, clock.name))
            continue;
        if (open == std::string::npos)
            return clock.digits;
        if (t.back() != ')')
            return std::nullopt;
        const std::optional<int64_t> n = count(t.substr(open + 1, t.size() - open - 2));
        if (!n || *n > 9)
            return std::nullopt;
        return *n;
    }
    return std::nullopt;
}

DefaultClause timeDefault(const std::string& written, int64_t digits, const TargetType& type) {
    if (type.sort != TargetType::Sort::DateTime)
        return notCarried("the current time " + shownText(written) + " on a " + type.shown +
                          " column is converted by Oracle's session settings");
    // MySQL wants the default at the column's own precision; a clock that keeps fewer
    // digits than the column would give fractions Oracle never stores.
    if (digits < type.precision)
        return notCarried(shownText(written) + " keeps fewer fraction digits than " + type.shown);
    if (!type.fractionWritten)
        return carried("CURRENT_TIMESTAMP");
    return carried("CURRENT_TIMESTAMP(" + std::to_string(type.precision) + ")");
}

}  // namespace

DefaultClause mysqlDefault(std::string_view oracleDefault, std::string_view mysqlType,
                           bool notNull) {
    const std::string written = text::trim(oracleDefault);
    if (written.empty())
        return {};
    const std::string t(unwrapped(written));
    if (t.empty())
        return notCarried(notLiteral(written));
    const TargetType type = targetType(mysqlType);

    std::optional<std::string> textValue;
    if (t.front() == '\'') {
        const std::optional<OracleString> s = readString(t);
        if (!s || s->length != t.size())
            return notCarried(notLiteral(t));
        textValue = s->value;
    }
    // Oracle's empty text is NULL.
    if (text::iequals(t, "NULL") || (textValue && textValue->empty()))
        return notNull ? DefaultClause{} : carried("NULL");
    if (textValue)
        return textDefault(t, *textValue, type);

    const bool signed_ = t.front() == '-' || t.front() == '+';
    const std::string_view digits = std::string_view(t).substr(signed_ ? 1 : 0);
    const size_t length = numberLength(digits);
    if (length > 0 && length == digits.size())
        return numberDefault(t, readNumber(digits, t.front() == '-'), type);
    if (length > 0 && (digits[length] == 'e' || digits[length] == 'E'))
        return notCarried("the number " + shownText(t) +
                          " has an exponent, which MySQL reads as a floating-point value");

    if (const std::optional<int64_t> clock = currentTimeDigits(t))
        return timeDefault(t, *clock, type);
    return notCarried(notLiteral(t));
}

}  // namespace qm::engine
