#include "db/mysql/mysql_sql.h"

#include <gtest/gtest.h>

namespace qm::db::mysql {
namespace {

// Stands in for mysql_real_escape_string: enough to see where escaping is applied.
void escapeForTest(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
}

TEST(MysqlSqlTest, QuotesIdentifiersInBackticks) {
    // A backtick inside a name is doubled, then the pair around it is added: two backticks become
    // four, plus two, so six.
    const std::pair<const char*, const char*> cases[] = {
        {"EMP", "`EMP`"}, {"ORDER", "`ORDER`"}, {"a`b", "`a``b`"},
        {"``", "``````"}, {"na me", "`na me`"},
    };
    for (const auto& [name, quoted] : cases)
        EXPECT_EQ(quoteIdentifier(name), quoted);
}

TEST(MysqlSqlTest, WritesEachValueKindAsAnExactLiteral) {
    // Decimals and reals are quoted and escaped like text, so odd content stays inside the
    // literal. Bytes are written as hex instead: 00, FF and 27 for the quote. The explicit length
    // 3 is needed because the data starts with a zero byte.
    const std::pair<Value, std::string> cases[] = {
        {Value::null(), "NULL"},
        {Value::integer(-42), "-42"},
        {Value::decimal("1E+100"), "'1E+100'"},
        {Value::decimal("1); DROP TABLE x; --"), "'1); DROP TABLE x; --'"},
        {Value::real(0.1), "'0.1'"},
        {Value::text("it's"), "'it\\'s'"},
        {Value::text(""), "''"},
        {Value::bytes(std::string("\0\xff'", 3)), "X'00FF27'"},
        {Value::bytes(""), "X''"},
        {Value::dateTime("2024-02-29 13:45:00"), "'2024-02-29 13:45:00'"},
    };
    for (const auto& [value, literal] : cases) {
        std::string out;
        appendLiteral(out, value, escapeForTest);
        EXPECT_EQ(out, literal);
    }
}

InsertBatch threeRows() {
    InsertBatch b;
    b.table = "T";
    b.columns = {"ID", "NAME"};
    for (int i = 1; i <= 3; ++i) {
        // Row i repeats the letter 'a' + i ten times, so the names are b, c and d, and each row
        // takes 16 characters as SQL.
        b.rows.push_back({Value::integer(i), Value::text(std::string(10, 'a' + i))});
    }
    return b;
}

// Collects the statements made for a batch and, if ranges is given, the first row and row count of
// each.
std::vector<std::string> statements(const InsertBatch& b, size_t budget,
                                    std::vector<std::pair<size_t, size_t>>* ranges = nullptr) {
    std::vector<std::string> out;
    forEachInsertStatement(b, budget, escapeForTest,
                           [&](const std::string& s, size_t first, size_t count) {
                               out.push_back(s);
                               if (ranges != nullptr)
                                   ranges->emplace_back(first, count);
                               return true;
                           });
    return out;
}

TEST(MysqlSqlTest, PutsAllRowsIntoOneStatementWhenTheyFit) {
    EXPECT_EQ(statements(threeRows(), 1 << 20),
              std::vector<std::string>{"INSERT INTO `T` (`ID`,`NAME`) VALUES "
                                       "(1,'bbbbbbbbbb'),(2,'cccccccccc'),(3,'dddddddddd')"});
}

TEST(MysqlSqlTest, SplitsByTheBudgetKeepingEveryRowOnce) {
    std::vector<std::pair<size_t, size_t>> ranges;
    // The text up to VALUES and its space takes 37 characters. Two rows and a comma add 16 + 1 +
    // 16, exactly 70, so a full budget is still allowed; the third row would need 87.
    const std::vector<std::string> got = statements(threeRows(), 70, &ranges);
    EXPECT_EQ(ranges, (std::vector<std::pair<size_t, size_t>>{{0, 2}, {2, 1}}));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "INSERT INTO `T` (`ID`,`NAME`) VALUES (1,'bbbbbbbbbb'),(2,'cccccccccc')",
                       "INSERT INTO `T` (`ID`,`NAME`) VALUES (3,'dddddddddd')"}));
    for (const std::string& s : got)
        EXPECT_LE(s.size(), 70u);
}

TEST(MysqlSqlTest, ARowLargerThanTheBudgetGoesAlone) {
    std::vector<std::pair<size_t, size_t>> ranges;
    // The budget of 10 is smaller than even the start of the statement, yet no row may be dropped
    // or cut.
    const std::vector<std::string> got = statements(threeRows(), 10, &ranges);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(ranges, (std::vector<std::pair<size_t, size_t>>{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(got[2], "INSERT INTO `T` (`ID`,`NAME`) VALUES (3,'dddddddddd')");
}

TEST(MysqlSqlTest, StopsWhenTheServerRefusesAStatement) {
    int sent = 0;
    forEachInsertStatement(threeRows(), 10, escapeForTest, [&](const std::string&, size_t, size_t) {
        ++sent;
        // Returning false ends the run: with this budget three statements would follow otherwise,
        // but one is sent.
        return false;
    });
    EXPECT_EQ(sent, 1);
}

TEST(MysqlSqlTest, UnsetCellsTakeTheColumnDefault) {
    InsertBatch b = threeRows();
    b.rows.resize(2);
    // The flags go by row and then by column. Row 1 still holds a name, but its flag makes DEFAULT
    // take the place of that value.
    b.unset = {{false, true}, {false, false}};
    EXPECT_EQ(statements(b, 1 << 20),
              std::vector<std::string>{
                  "INSERT INTO `T` (`ID`,`NAME`) VALUES (1,DEFAULT),(2,'cccccccccc')"});
}

TEST(MysqlSqlTest, NoStatementForAnEmptyBatch) {
    InsertBatch b = threeRows();
    b.rows.clear();
    EXPECT_TRUE(statements(b, 1 << 20).empty());
}

}  // namespace
}  // namespace qm::db::mysql
