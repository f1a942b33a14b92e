// The byte-wise escaping of SQL literals and of LOAD DATA fields.
#include "db/mysql/mysql_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::db::mysql {
namespace {

using namespace std::string_literals;

TEST(MysqlEscapeTest, LiteralsEscapeWhatEndsOrBreaksAQuotedString) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"it's \"x\"", "it\\'s \\\"x\\\""},
        {"back\\slash", "back\\\\slash"},
        {"nul\0cr\rlf\nz\x1a"s, "nul\\0cr\\rlf\\nz\\Z"},
        {"tab\tstays", "tab\tstays"},
        // Multi-byte characters never hold a byte below 0x80: they pass untouched.
        {"Zo\xC3\xAB \xF0\x9F\x98\x80", "Zo\xC3\xAB \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        std::string out = "'";
        appendEscaped(out, c.text);
        EXPECT_EQ(out, "'" + c.escaped) << c.text;
    }
}

TEST(MysqlEscapeTest, LoadFieldsKeepNullEmptyAndEveryByteApart) {
    const struct {
        Value value;
        std::string field;
    } cases[] = {
        {Value::null(), "\\N"},
        {Value::text(""), ""},
        {Value::text("\\N"), "\\\\N"},
        {Value::text("a\tb\nc\\d\0e"s), "a\\tb\\nc\\\\d\\0e"},
        {Value::text("cr\r'\""), "cr\r'\""},
        {Value::bytes("\xFF\x00\x80"s), "\xFF\\0\x80"},
        {Value::integer(-42), "-42"},
        {Value::decimal("-12.50"), "-12.50"},
        {Value::real(0.1), "0.1"},
        {Value::dateTime("2024-02-29 13:45:00.5"), "2024-02-29 13:45:00.5"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendLoadField(out, c.value);
        EXPECT_EQ(out, c.field) << c.value.toText();
    }
}

// Long values pass eight bytes at a time: every byte value, at every place of a word and
// of the tail, next to plain bytes and next to other escaped ones.
TEST(MysqlEscapeTest, LoadFieldsEscapeEveryByteAtEveryPlaceOfALongValue) {
    const auto expected = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            switch (c) {
                case '\0':
                    out += "\\0";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                default:
                    out += c;
            }
        }
        return out;
    };
    for (int byte = 0; byte < 256; ++byte) {
        for (size_t at = 0; at < 21; ++at) {
            for (const char neighbour : {'x', '\t'}) {
                std::string text(21, 'x');
                text[at] = static_cast<char>(byte);
                text[(at + 9) % text.size()] = neighbour;
                std::string out = ">";
                appendLoadField(out, Value::bytes(text));
                ASSERT_EQ(out, ">" + expected(text)) << "byte " << byte << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace qm::db::mysql
