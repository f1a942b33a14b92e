#include "db/mysql/mysql_escape.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qm::db::mysql {

namespace {

// The character after the backslash for each byte that needs one; 0 for the others.
using EscapeTable = std::array<char, 256>;

constexpr EscapeTable literalEscapes() {
    EscapeTable t{};
    t['\0'] = '0';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\x1a'] = 'Z';
    t['\\'] = '\\';
    t['\''] = '\'';
    t['"'] = '"';
    return t;
}

constexpr EscapeTable loadFieldEscapes() {
    EscapeTable t{};
    t['\0'] = '0';
    t['\n'] = 'n';
    t['\t'] = 't';
    t['\\'] = '\\';
    return t;
}

constexpr EscapeTable kLiteral = literalEscapes();
constexpr EscapeTable kLoadField = loadFieldEscapes();

// Copies runs of plain bytes in one go: escapes are rare in real data.
void appendWith(std::string& out, std::string_view text, const EscapeTable& table) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char e = table[static_cast<unsigned char>(text[i])];
        if (e == 0)
            continue;
        out.append(text.data() + plain, i - plain);
        out.push_back('\\');
        out.push_back(e);
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

// Whether any of the eight bytes of `word` is one LOAD DATA escapes (NUL, tab, line
// feed, backslash): the rows of a load pass eight bytes at a time where none is.
bool anyLoadSpecial(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    const auto zeroByte = [](uint64_t v) { return (v - ones) & ~v & highs; };
    return (zeroByte(word) | zeroByte(word ^ (ones * '\t')) | zeroByte(word ^ (ones * '\n')) |
            zeroByte(word ^ (ones * '\\'))) != 0;
}

void appendLoadText(std::string& out, std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t plain = 0;
    size_t i = 0;
    while (i < n) {
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!anyLoadSpecial(word)) {
                i += 8;
                continue;
            }
        }
        const char e = kLoadField[static_cast<unsigned char>(p[i])];
        if (e != 0) {
            out.append(p + plain, i - plain);
            out.push_back('\\');
            out.push_back(e);
            plain = i + 1;
        }
        ++i;
    }
    out.append(p + plain, n - plain);
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
    appendWith(out, text, kLiteral);
}

void appendLoadField(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            out.append("\\N");
            break;
        case Value::Kind::Integer: {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, value.asInteger()).ptr;
            out.append(digits, end);
            break;
        }
        case Value::Kind::Double:
            appendWith(out, shortestText(value.asDouble()), kLoadField);
            break;
        case Value::Kind::Decimal:
        case Value::Kind::Text:
        case Value::Kind::Bytes:
        case Value::Kind::DateTime:
            appendLoadText(out, value.asString());
            break;
    }
}

}  // namespace qm::db::mysql
