// How names and texts are written into the statements.
#include "engine/sql_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::engine {
namespace {

// Each test hands one function of the engine and a table of input and expected output to a shared
// loop. The name functions return the text with its outer quotes, while the literal and pattern
// functions return only the escaped inside.
struct TextCase {
    std::string in;
    std::string out;
};

template <typename F>
void expectAll(F f, std::initializer_list<TextCase> cases) {
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the brackets make an empty
    // input visible.
    for (const TextCase& c : cases)
        EXPECT_EQ(f(c.in), c.out) << "for [" << c.in << "]";
}

TEST(SqlTextTest, MySqlNamesGoInBackticksWithBackticksDoubled) {
    // Two backticks become six: each is doubled, then one is put at either end. A backslash stays
    // single here, unlike in a MySQL literal.
    expectAll(mysqlName, {
                             {"EMP", "`EMP`"},
                             {"ORDER", "`ORDER`"},
                             {"a`b", "`a``b`"},
                             {"``", "``````"},
                             {"O'Brien \"x\" \\", "`O'Brien \"x\" \\`"},
                             {"日本", "`日本`"},
                             {"", "``"},
                         });
}

TEST(SqlTextTest, OracleNamesGoInDoubleQuotesWithQuotesDoubled) {
    expectAll(oracleName, {
                              {"EMP", "\"EMP\""},
                              {"a\"b", "\"a\"\"b\""},
                              {"it's `x`", "\"it's `x`\""},
                          });
}

TEST(SqlTextTest, OracleLiteralsDoubleSingleQuotesOnly) {
    // Backslashes pass through unchanged, since doubling them would alter the text Oracle reads.
    expectAll(oracleLiteral, {
                                 {"EMP", "EMP"},
                                 {"O'Brien", "O''Brien"},
                                 {"''", "''''"},
                                 {"a\\b \"c\"", "a\\b \"c\""},
                             });
}

TEST(SqlTextTest, MySqlLiteralsEscapeBackslashQuotesAndControlCharacters) {
    // The length of 3 keeps the zero byte and the "b" after it in the input; it comes out as a
    // backslash and the digit 0.
    expectAll(mysqlLiteral, {
                                {"EMP", "EMP"},
                                {"O'Brien", "O\\'Brien"},
                                {"a\"b", "a\\\"b"},
                                {"a\\b", "a\\\\b"},
                                {std::string("a\0b", 3), "a\\0b"},
                                {"a\nb\rc", "a\\nb\\rc"},
                                {"a\x1a", "a\\Z"},
                                {"Zoë 日本 🚀", "Zoë 日本 🚀"},
                            });
}

TEST(SqlTextTest, LikePatternsMatchOnlyTheTextItself) {
    // Unescaped, the underscore in A_B would also match AXB. The quote in O'Brien stays as it is,
    // so this result is not yet escaped for a quoted literal.
    expectAll(likeExactly, {
                               {"EMP", "EMP"},
                               {"A_B", "A\\_B"},
                               {"100%", "100\\%"},
                               {"a\\b", "a\\\\b"},
                               {"O'Brien", "O'Brien"},
                           });
}

}  // namespace
}  // namespace qm::engine
