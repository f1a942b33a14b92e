// The carried DEFAULTs and CHECKs against MariaDB: every text mysqlDefault and mysqlCheck
// write is taken by the server, a default gives the value Oracle would, and a check lets
// through the rows Oracle lets through and refuses the ones Oracle refuses.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/schema/oracle_check.h"
#include "engine/schema/oracle_default.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/mysql_server.h"

namespace qm::test {
namespace {

using engine::CheckColumn;
using K = engine::CheckColumnKind;

// Both tests work on a table named t, which they drop and create anew for each case, so no case
// sees rows or constraints of the one before.
class OracleClausesTest : public MySqlServer {
protected:
    // The one value of `column` in `table`; "(null)" for NULL.
    std::string onlyValue(const std::string& column) {
        // The query has no WHERE clause, so the table must hold exactly one row: the first fetch
        // has to succeed and the second has to find nothing.
        std::unique_ptr<db::Cursor> cursor =
            session().query("select " + engine::mysqlName(column) + " from t");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(cursor->fetch());
        // The marker keeps NULL apart from an empty string, which would otherwise look the same in
        // the returned text.
        const std::string v = cursor->value(0).isNull() ? "(null)" : cursor->value(0).toText();
        EXPECT_FALSE(cursor->fetch());
        return v;
    }
};

// Stands in `stored` where the value changes from run to run. For those rows the test checks only
// that the column is not NULL.
constexpr const char* kNow = "(the current time)";

// Inserts a row that names only `id`, so the value read from `c` can come only from the default
// written by mysqlDefault. Values are read back as the column keeps them: 0 on decimal(10,2)
// returns as 0.00.
TEST_F(OracleClausesTest, CarriedDefaultsAreTakenAndGiveOraclesValue) {
    struct Case {
        const char* oracle;
        const char* type;
        bool notNull;
        const char* stored;  // the value a row without the column gets
    };
    for (const Case& c : {
             Case{"0", " decimal(10,2)", true, "0.00"},
             Case{"-5", " decimal(10,2)", false, "-5.00"},
             Case{"12.50 \n", " decimal(10,2)", false, "12.50"},
             Case{".5", " decimal(2,2)", false, "0.50"},
             Case{"(2147483647)", " int(11)", false, "2147483647"},
             Case{"-9223372036854775808", " bigint(22)", false, "-9223372036854775808"},
             Case{"5", " varchar(10)", false, "5"},
             Case{"5", " text", false, "5"},
             Case{"'it''s \\ \"x\"'", " varchar(10)", true, "it's \\ \"x\""},
             Case{"'日本語'", " varchar(3)", false, "日本語"},
             Case{"'a\nb'", " varchar(3)", false, "a\nb"},
             Case{"'none'", " text", true, "none"},
             Case{"'x'", " mediumtext", false, "x"},
             Case{"'x'", " LONGTEXT", false, "x"},
             Case{"NULL", " varchar(10)", false, "(null)"},
             Case{"''", " int(11)", false, "(null)"},
             Case{"SYSDATE", " DATETIME", true, kNow},
             Case{"SYSTIMESTAMP", " DATETIME(6)", false, kNow},
             Case{"CURRENT_TIMESTAMP(3)", " DATETIME(3)", true, kNow},
         }) {
        // Attaches the case to any failure inside this pass of the loop, including those raised
        // within onlyValue.
        SCOPED_TRACE(std::string("default [") + c.oracle + "] on [" + c.type + "]");
        // The type text starts with a blank so that it can follow the column name directly. The
        // same string goes to mysqlDefault and into CREATE TABLE, so the default is judged against
        // the very type it is used on.
        const engine::DefaultClause d = engine::mysqlDefault(c.oracle, c.type, c.notNull);
        // Fatal, because without a carried default `d.text` is a reason and not SQL, and the
        // CREATE TABLE below could not use it.
        ASSERT_EQ(d.kind, engine::DefaultClause::Kind::Carried) << d.text;
        session().execute("drop table if exists t");
        session().execute("create table t (id int, c" + std::string(c.type) +
                          (c.notNull ? " not null" : "") + " default " + d.text + ")");
        session().execute("insert into t (id) values (1)");
        const std::string v = onlyValue("c");
        // The conversion to std::string makes this a comparison of contents; two const char
        // pointers would be compared by address.
        if (std::string(c.stored) == kNow)
            EXPECT_NE(v, "(null)");
        else
            EXPECT_EQ(v, c.stored);
    }
}

// The table every check is tried on, by Oracle name: its MySQL name, type and kind.
struct TestColumn {
    const char* oracle;
    const char* mysql;
    const char* type;
    K kind;
};
// F is a varchar described as FixedText, so 'Y' and 'Y  ' are stored as different values and the
// trim in the written check has real work to do. The last name holds blanks and quotes to try
// quoting in the server itself.
const TestColumn kColumns[] = {
    {"A", "A", " decimal(10,2)", K::Number},
    {"B", "B", " decimal(10,2)", K::Number},
    {"N", "N", " int(11)", K::Number},
    {"S", "S", " varchar(20)", K::Text},
    {"F", "F", " varchar(3)", K::FixedText},
    {"D", "D", " DATETIME", K::DateTime},
    {"E", "E", " DATETIME(6)", K::DateTime},
    {"P", "P", " longblob", K::Other},
    {"say \"hi\"", "say \"hi\"", " text", K::Text},
};

// An exact match on the Oracle name. Conditions may still say a or s, since mysqlCheck folds
// unquoted names before it asks.
std::optional<CheckColumn> testColumn(const std::string& oracleName) {
    for (const TestColumn& c : kColumns) {
        if (oracleName == c.oracle)
            return CheckColumn{c.mysql, c.kind};
    }
    return std::nullopt;
}

TEST_F(OracleClausesTest, CarriedChecksAreEnforcedAsOracleDecidesThem) {
    // Each piece starts with a comma because the list is placed after "id int" in CREATE TABLE.
    std::string columns;
    for (const TestColumn& c : kColumns)
        columns += ", " + engine::mysqlName(c.mysql) + c.type;
    // Columns a row does not name are NULL. So "a = 1" passes the check a <= b: b is NULL, the
    // comparison is unknown, and a check refuses only what is false.
    struct Case {
        const char* oracle;
        std::vector<std::string> pass;  // INSERT ... SET assignments Oracle lets through
        std::vector<std::string> fail;  // and ones it refuses
    };
    // In the AND/OR case the row a = 1, b = 0, n = 0 tells the two readings apart: with AND first
    // it passes on a = 1 alone, while (a = 1 OR b = 2) AND n = 3 would refuse it.
    for (const Case& c : {
             Case{"a > 0", {"a = 0.01"}, {"a = 0", "a = -1"}},
             Case{"a <= b", {"a = 1, b = 1", "a = 1"}, {"a = 3, b = 2"}},
             Case{"n <> -5", {"n = 5"}, {"n = -5"}},
             Case{"a NOT BETWEEN 1 AND 5", {"a = 5.01", "a = 0.99"}, {"a = 1", "a = 5"}},
             Case{"NOT (n IN (1, 2))", {"n = 3"}, {"n = 1", "n = 2"}},
             // Oracle's AND binds before OR: a = 1 alone is enough.
             Case{"a = 1 OR b = 2 AND n = 3",
                  {"a = 1, b = 0, n = 0", "b = 2, n = 3, a = 0"},
                  {"a = 0, b = 2, n = 0", "a = 0, b = 0, n = 3"}},
             // VARCHAR2 compares without padding and by bytes, whatever the collation.
             Case{"s IN ('OPEN','CLOSED')",
                  {"s = 'OPEN'", "s = 'CLOSED'"},
                  {"s = 'open'", "s = 'OPEN '", "s = 'OPENED'"}},
             Case{"s > 'M'",
                  {"s = 'N'", "s = 'a'", "s = 'M '", "s = 'é'"},
                  {"s = 'M'", "s = 'A'", "s = 'Lz'"}},
             Case{"s BETWEEN 'A' AND 'C'", {"s = 'B'", "s = 'C'"}, {"s = 'a'", "s = 'C '"}},
             Case{"s = 'it''s'", {"s = 'it''s'"}, {"s = 'its'", "s = 'IT''S'"}},
             Case{"s LIKE 'A%'", {"s = 'Abc'", "s = 'A'"}, {"s = 'abc'", "s = ' A'"}},
             Case{"s NOT LIKE '%x%'", {"s = 'abc'"}, {"s = 'axb'"}},
             // CHAR compares blank-padded: copied values keep their padding, new ones need not.
             Case{"f IN ('Y','N')",
                  {"f = 'Y  '", "f = 'N'", "f = 'Y'"},
                  {"f = 'y'", "f = ' Y'", "f = 'X'"}},
             Case{"f = 'Y '", {"f = 'Y'", "f = 'Y  '"}, {"f = 'N'"}},
             Case{"f <> 'Y'", {"f = 'N  '"}, {"f = 'Y  '", "f = 'Y'"}},
             Case{"f LIKE 'A%'", {"f = 'A  '", "f = 'AB'"}, {"f = 'B  '", "f = ' A'"}},
             Case{"d <= e",
                  {"d = '2020-01-01', e = '2020-01-01 00:00:00.000001'"},
                  {"d = '2020-01-02', e = '2020-01-01 23:59:59.999999'"}},
             Case{"p IS NOT NULL", {"p = 'x'"}, {"p = NULL"}},
             Case{"\"say \"\"hi\"\"\" = 'x'", {"`say \"hi\"` = 'x'"}, {"`say \"hi\"` = 'X'"}},
         }) {
        SCOPED_TRACE(std::string("check [") + c.oracle + "]");
        const engine::CheckClause check = engine::mysqlCheck(c.oracle, testColumn, true);
        // Stops at a condition that is not carried, since its text would be a reason and not
        // something CREATE TABLE can take.
        ASSERT_TRUE(check.carried) << check.text;
        session().execute("drop table if exists t");
        session().execute("create table t (id int" + columns + ", check (" + check.text + "))");
        for (const std::string& row : c.pass) {
            // A refused row arrives as an Error. Catching it here turns it into a failure for that
            // row and lets the remaining rows be tried.
            try {
                session().execute("insert into t set id = 1, " + row);
            } catch (const Error& e) {
                ADD_FAILURE() << "[" << row << "] was refused: " << e.what();
            }
        }
        for (const std::string& row : c.fail) {
            try {
                session().execute("insert into t set id = 2, " + row);
                // Reached only when the insert above did not throw, that is, when the check let
                // through a row it should refuse.
                ADD_FAILURE() << "[" << row << "] was taken";
            } catch (const Error& e) {
                // The message must speak of a constraint; otherwise a misspelled column or a bad
                // value in the row would also count as a refusal by the check. It is lowered first
                // so that the server's capitals do not matter.
                EXPECT_NE(text::toLowerAscii(e.what()).find("constraint"), std::string::npos)
                    << "[" << row << "]: " << e.what();
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
