#include "db/mysql/mysql_escape.h"

#include <array>
#include <charconv>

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
            appendWith(out, value.asString(), kLoadField);
            break;
    }
}

}  // namespace qm::db::mysql
