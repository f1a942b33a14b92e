#include "engine/row_digest.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/blake2b.h"
#include "platform/error.h"

namespace qm::engine {

namespace {

enum class Form { Number, Floating, Moment, Bytes };

Form formOf(const db::Column& column) {
    switch (column.type) {
        case db::ColumnType::Integer:
        case db::ColumnType::Decimal:
            return Form::Number;
        case db::ColumnType::Float:
            return Form::Floating;
        case db::ColumnType::DateTime:
        case db::ColumnType::Date:
            return Form::Moment;
        default:
            return Form::Bytes;
    }
}

// A decimal number as "[-]DIGITSeEXP" with neither leading nor trailing zeros in DIGITS
// ("0e0" for zero): one text for every writing of the same value ("1.50", "15E-1",
// ".150e1"). Nothing when `text` is no number.
std::optional<std::string> exactNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    long long exponent = 0;
    bool point = false;
    bool any = false;
    // Digits are collected without the point, and each one after it lowers the exponent: "1.50"
    // gives 150 and -2, ".150e1" gives 150 and -3, then -2 once its own exponent is added.
    // Dropping the trailing zero makes both 15e-1.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
            if (point)
                --exponent;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        char* end = nullptr;
        const std::string rest(text.substr(i + 1));
        const long long e = std::strtoll(rest.c_str(), &end, 10);
        if (end == rest.c_str())
            return std::nullopt;
        exponent += e;
        i += 1 + static_cast<size_t>(end - rest.c_str());
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Anything left after the number and its blanks means the text as a whole is no number.
    if (i != text.size())
        return std::nullopt;
    const size_t first = digits.find_first_not_of('0');
    // Zero loses its sign and scale here, so "-0.00" and "0" agree. Past this point a nonzero
    // digit exists, which is what stops the loop that strips trailing zeros.
    if (first == std::string::npos)
        return std::string("0e0");
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
}

std::string valueText(const db::Value& v) {
    return v.toText();
}

// The number a text reads as, as the server reads a number sent as text: blanks and a
// '+' allowed, no hexadecimal. Nothing when it is none.
std::optional<double> readDouble(std::string_view t) {
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (t.starts_with('+') && !t.starts_with("+-"))
        t.remove_prefix(1);
    double x = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return x;
}

// The binary value at the column's precision, as the shortest text that reads back as
// exactly that value. A FLOAT column holds the float nearest to the value sent, so both
// sides are compared as floats there: "0.1" sent and 0.10000000149011612 stored are the
// same float, 0.10000001 is the next one. A value that is no finite number (NaN, an
// infinity, a text) gets a form starting with '?', which no number has: MySQL stores none
// of them, so they never equal what a column holds.
std::string floatingText(const db::Value& v, const db::Column& column) {
    const std::optional<double> read = v.kind() == db::Value::Kind::Double
                                           ? std::optional<double>(v.asDouble())
                                           : readDouble(valueText(v));
    if (!read)
        return "?'" + valueText(v);
    const bool single = column.typeName == "FLOAT";
    double x = single ? static_cast<double>(static_cast<float>(*read)) : *read;
    if (std::isnan(x))
        return "?NaN";
    if (std::isinf(x))
        return x > 0 ? "?Infinity" : "?-Infinity";
    if (x == 0)
        x = 0;  // -0 and 0 are the same value
    char buffer[40];
    const auto [end, ec] =
        single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(x))
               : std::to_chars(buffer, buffer + sizeof buffer, x);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(x);
}

// Floating-point values in the order the servers sort them: -Infinity, the numbers,
// Infinity, NaN (Oracle's order; MySQL holds only numbers), then texts by their bytes.
int compareFloating(std::string_view a, std::string_view b) {
    auto rank = [](std::string_view p) {
        if (!p.starts_with('?'))
            return 1;
        return p == "?-Infinity" ? 0 : p == "?Infinity" ? 2 : p == "?NaN" ? 3 : 4;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        const double x = readDouble(a).value_or(0);
        const double y = readDouble(b).value_or(0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string momentText(std::string t, const db::Column& column) {
    // A fraction of "10:00:00.500" becomes ".5", and one of zeros only goes together with its
    // point. This has to come before the midnight test below, which would not match a text ending
    // in "00:00:00.000".
    if (const size_t dot = t.find('.'); dot != std::string::npos) {
        while (t.size() > dot + 1 && t.back() == '0')
            t.pop_back();
        if (t.size() == dot + 1)
            t.pop_back();
    }
    // A DATE column gives no time of day; a date sent with midnight is the same date.
    if (column.type == db::ColumnType::Date && t.size() > 10 && t.ends_with(" 00:00:00"))
        t.resize(t.size() - 9);
    return t;
}

std::string canonicalBytes(const db::Value& v, const db::Column& column) {
    switch (formOf(column)) {
        case Form::Number: {
            const std::string t = valueText(v);
            if (std::optional<std::string> n = exactNumber(t))
                return *n;
            // The question mark keeps unparsable text apart from numbers, since exactNumber()
            // never starts its result with one. compareCanonical() and canonicalText() check for
            // it before they call parseExact().
            return "?" + t;
        }
        case Form::Floating:
            return floatingText(v, column);
        case Form::Moment:
            return momentText(valueText(v), column);
        case Form::Bytes: {
            std::string t = valueText(v);
            // MySQL gives CHAR values back without their trailing blanks.
            if (column.type == db::ColumnType::Text && column.typeName == "CHAR") {
                while (!t.empty() && t.back() == ' ')
                    t.pop_back();
            }
            return t;
        }
    }
    return valueText(v);
}

struct Parsed {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// Expects the output of exactNumber(): an optional minus, digits, then an "e" and the exponent. It
// does no checking of its own.
Parsed parseExact(std::string_view n) {
    Parsed p;
    if (!n.empty() && n[0] == '-') {
        p.negative = true;
        n.remove_prefix(1);
    }
    const size_t e = n.find('e');
    p.digits = std::string(n.substr(0, e));
    p.exponent = std::strtoll(std::string(n.substr(e + 1)).c_str(), nullptr, 10);
    return p;
}

int compareMagnitude(const Parsed& a, const Parsed& b) {
    const bool aZero = a.digits == "0";
    const bool bZero = b.digits == "0";
    // Zero is settled first because its width would mislead: "0e0" has width 1, while 0.05, as
    // 5e-2, has width -1 and would rank below it.
    if (aZero || bZero)
        return aZero == bZero ? 0 : (aZero ? -1 : 1);
    // Digit count plus exponent gives the position of the leading digit: 15e-1 (1.5) has width 1
    // and 2e1 (20) has width 2, so the widths alone decide.
    const long long aWidth = static_cast<long long>(a.digits.size()) + a.exponent;
    const long long bWidth = static_cast<long long>(b.digits.size()) + b.exponent;
    if (aWidth != bWidth)
        return aWidth < bWidth ? -1 : 1;
    // With equal widths a prefix is the smaller number: 12e0 comes before 125e-1 (12.5). No digits
    // need padding, since trailing zeros were stripped.
    const int c = a.digits.compare(b.digits);  // same leading position: digit by digit
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The payload of a canonical value (without tag and length); nothing for NULL.
std::optional<std::string_view> payload(std::string_view canonicalValue) {
    if (canonicalValue.empty() || canonicalValue[0] == 'N')
        return std::nullopt;
    // Skips the tag and the eight length bytes. The result is a view into the caller's buffer and
    // lives no longer than that.
    return canonicalValue.substr(1 + sizeof(uint64_t));
}

}  // namespace

void appendCanonical(const db::Value& value, const db::Column& column, std::string& out) {
    if (value.isNull()) {
        out += 'N';
        return;
    }
    const std::string bytes = canonicalBytes(value, column);
    out += 'V';
    // The length goes ahead of the bytes so that neighbouring values in a row cannot run together:
    // "ab", "c" and "a", "bc" give different rows. An empty value still has its tag and a zero
    // length, which sets it apart from NULL.
    const uint64_t length = bytes.size();
    char raw[sizeof length];
    std::memcpy(raw, &length, sizeof length);
    out.append(raw, sizeof raw);
    out += bytes;
}

std::string canonical(const db::Value& value, const db::Column& column) {
    std::string out;
    appendCanonical(value, column, out);
    return out;
}

int compareCanonical(std::string_view a, std::string_view b, const db::Column& column) {
    const std::optional<std::string_view> pa = payload(a);
    const std::optional<std::string_view> pb = payload(b);
    if (!pa || !pb)  // NULLs first
        return !pa && !pb ? 0 : (!pa ? -1 : 1);
    const bool numbers =
        formOf(column) == Form::Number && !pa->starts_with('?') && !pb->starts_with('?');
    if (numbers) {
        const Parsed x = parseExact(*pa);
        const Parsed y = parseExact(*pb);
        if (x.negative != y.negative)
            return x.negative ? -1 : 1;
        const int m = compareMagnitude(x, y);
        return x.negative ? -m : m;
    }
    if (formOf(column) == Form::Floating)
        return compareFloating(*pa, *pb);
    const int c = pa->compare(*pb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string canonicalText(std::string_view canonicalValue, const db::Column& column) {
    constexpr size_t kShown = 40;  // a long value is shown by its start
    const std::optional<std::string_view> p = payload(canonicalValue);
    if (!p)
        return "NULL";
    if (column.type == db::ColumnType::Binary) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string out = "0x";
        for (size_t i = 0; i < p->size() && i < kShown / 2; ++i) {
            const auto b = static_cast<unsigned char>((*p)[i]);
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
        if (p->size() > kShown / 2) {
            out.append("... (");
            out.append(std::to_string(p->size()));
            out.append(" bytes)");
        }
        return out;
    }
    std::string_view shown = *p;
    if (formOf(column) == Form::Floating) {
        if (!p->starts_with("?'"))  // a number, or NaN or an infinity after its marker
            return std::string(p->starts_with('?') ? p->substr(1) : *p);
        shown.remove_prefix(2);  // a text: shown as one
    }
    if (formOf(column) != Form::Number || p->starts_with('?')) {
        std::string out(1, '\'');
        if (shown.size() <= kShown) {
            out.append(shown);
            out += '\'';
            return out;
        }
        size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 character
        out.append(shown.substr(0, cut));
        out.append("'... (");
        out.append(std::to_string(shown.size()));
        out.append(" bytes)");
        return out;
    }
    const Parsed n = parseExact(*p);
    std::string out = n.negative ? "-" : "";
    if (n.exponent >= 0) {
        out.append(n.digits);
        if (n.digits != "0")
            out.append(static_cast<size_t>(n.exponent), '0');
        return out;
    }
    const size_t fraction = static_cast<size_t>(-n.exponent);
    if (n.digits.size() <= fraction) {
        out.append("0.");
        out.append(fraction - n.digits.size(), '0');
        out.append(n.digits);
    } else {
        out.append(n.digits, 0, n.digits.size() - fraction);
        out += '.';
        out.append(n.digits, n.digits.size() - fraction, std::string::npos);
    }
    return out;
}

RowHash rowHash(std::string_view canonicalRow) {
    uint8_t hash[16];
    blake2b(hash, canonicalRow);
    RowHash h;
    std::memcpy(&h.low, hash, 8);
    std::memcpy(&h.high, hash + 8, 8);
    return h;
}

void RowDigest::add(const RowHash& hash) {
    const uint64_t before = low_;
    low_ += hash.low;
    high_ += hash.high + (low_ < before ? 1 : 0);
    ++rows_;
}

}  // namespace qm::engine

namespace qm::engine {

void RowDigest::remove(const RowHash& hash) {
    const uint64_t before = low_;
    low_ -= hash.low;
    high_ -= hash.high + (low_ > before ? 1 : 0);
    --rows_;
}

std::string hashText(const RowHash& hash) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const uint64_t word : {hash.low, hash.high}) {
        for (int shift = 60; shift >= 0; shift -= 4)
            text += kHex[(word >> shift) & 15];
    }
    return text;
}

std::optional<RowHash> hashOfText(std::string_view text) {
    if (text.size() != 32)
        return std::nullopt;
    uint64_t words[2] = {0, 0};
    for (size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        words[i / 16] = (words[i / 16] << 4) | static_cast<uint64_t>(digit);
    }
    return RowHash{words[0], words[1]};
}

}  // namespace qm::engine
