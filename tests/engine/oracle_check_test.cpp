// CHECK conditions from Oracle to MySQL: the grammar carried, the typing rules, the exact
// SQL written, and the reasons for everything else.
#include "engine/schema/oracle_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qm::engine {
namespace {

using K = CheckColumnKind;

// The table the conditions are read against, keyed by Oracle name.
std::optional<CheckColumn> column(const std::string& oracleName) {
    // Static, so the map is built on the first call and reused by later ones. Keys are spelled as
    // the lookup receives them: an unquoted name arrives folded to upper case and a quoted one as
    // written, so "mixed Case" can be reached only through a quoted name.
    static const std::map<std::string, CheckColumn> kColumns = {
        {"SALARY", {"SALARY", K::Number}},
        {"MIN_SALARY", {"MIN_SALARY", K::Number}},
        {"MAX_SALARY", {"MAX_SALARY", K::Number}},
        {"A", {"A", K::Number}},
        {"B", {"B", K::Number}},
        {"C", {"C", K::Number}},
        {"STATUS", {"STATUS", K::Text}},
        {"NAME", {"NAME", K::Text}},
        {"FLAG", {"FLAG", K::FixedText}},
        {"CODE", {"CODE", K::FixedText}},
        {"HIRED", {"HIRED", K::DateTime}},
        {"LEFT_ON", {"LEFT_ON", K::DateTime}},
        {"PHOTO", {"PHOTO", K::Other}},
        {"mixed Case", {"mixed Case", K::Number}},
        {"say \"hi\"", {"say \"hi\"", K::Text}},
        // The MySQL name need not be the Oracle one.
        {"ORDER_TOTAL", {"order_total", K::Number}},
    };
    const auto it = kColumns.find(oracleName);
    // The empty optional tells mysqlCheck that the table has no such column, and the condition is
    // then refused with a reason that repeats the name, as in "it names no column of the table:
    // BONUS".
    if (it == kColumns.end())
        return std::nullopt;
    return it->second;
}

// One row of the tables below. The rows fill it by position in braces, so a new member belongs at
// the end and needs a default value, or the existing rows change meaning.
struct CheckCase {
    std::string oracle;
    // Carried: the exact MySQL condition; not carried: a part the reason must hold.
    std::string expected;
    // Selects how `expected` is read: compared whole when true, searched for inside the reason
    // when false.
    bool carried;
    // Handed to mysqlCheck as its third argument. Rows that leave it out run with true; with
    // false, comparisons of text columns are refused while number comparisons and NULL tests still
    // pass.
    bool exactText = true;
};

// Names for the bare booleans in the rows: the first two fill `carried`, and kNotExact fills the
// optional fourth member, `exactText`.
constexpr bool kCarried = true;
constexpr bool kNotCarried = false;
constexpr bool kNotExact = false;

// Uses EXPECT macros, which record a failure and go on, so one wrong row does not hide the rows
// after it. The messages repeat the Oracle text because the reported line is the same for each
// row.
void expectAll(std::initializer_list<CheckCase> cases) {
    for (const CheckCase& c : cases) {
        // `got.text` has two roles: the MySQL condition when `got.carried` is true, the reason for
        // refusing when it is false. That is why the failure messages print it in both cases.
        const CheckClause got = mysqlCheck(c.oracle, column, c.exactText);
        EXPECT_EQ(got.carried, c.carried) << "for [" << c.oracle << "]: " << got.text;
        // Branches on the expected outcome, not on the one received, so a row with the wrong
        // outcome usually reports its text as well. Carried SQL must match to the last character;
        // a refusal needs only the given fragment, which leaves the wording around it free to
        // change.
        if (c.carried)
            EXPECT_EQ(got.text, c.expected) << "for [" << c.oracle << "]";
        else
            EXPECT_NE(got.text.find(c.expected), std::string::npos)
                << "for [" << c.oracle << "], reason: " << got.text;
    }
}

// Number literals are rewritten to one form: a plus sign, leading zeros and trailing fraction
// zeros go, and a bare point gets a zero before it, so "- 0.50" becomes -0.5 and "007" becomes 7.
// A minus is accepted only as the sign of a literal; in "a > -b" it counts as an operator and the
// condition is refused.
TEST(OracleCheckTest, NumberComparisons) {
    // Parentheses around a single value are dropped, so "((a)) = 1" and "a = 1" give the same
    // text. The order_total row shows that the written name comes from the lookup's result and not
    // from the Oracle text. Too many digits are refused on either side of the point: here 41 in a
    // whole number and 31 in a fraction.
    expectAll({
        {"salary > 0", "(`SALARY` > 0)", kCarried},
        {"SALARY>0", "(`SALARY` > 0)", kCarried},
        {"min_salary <= max_salary", "(`MIN_SALARY` <= `MAX_SALARY`)", kCarried},
        {"a = -5", "(`A` = -5)", kCarried},
        {"a=-5", "(`A` = -5)", kCarried},
        {"a >= +5", "(`A` >= 5)", kCarried},
        {"a < - 0.50", "(`A` < -0.5)", kCarried},
        {"a <> .5", "(`A` <> 0.5)", kCarried},
        {"a != 1", "(`A` <> 1)", kCarried},
        {"a ^= 1", "(`A` <> 1)", kCarried},
        {"0 < a", "(0 < `A`)", kCarried},
        {"a = 007", "(`A` = 7)", kCarried},
        {"order_total >= 0", "(`order_total` >= 0)", kCarried},
        {"(a) = (1)", "(`A` = 1)", kCarried},
        {"((a)) = 1", "(`A` = 1)", kCarried},
        {"1 = 1", "(1 = 1)", kCarried},
        {"a = 1e3", "exponent", kNotCarried},
        {"a = 1.5f", "not carried", kNotCarried},
        {"a = 12345678901234567890123456789012345678901", "more digits", kNotCarried},
        {"a = 0.1234567890123456789012345678901", "more digits", kNotCarried},
        {"a + 1 > 0", "it uses the operator +", kNotCarried},
        {"a > b * 2", "it uses the operator *", kNotCarried},
        {"a > -b", "it uses the operator -", kNotCarried},
        {"(a) + 1 > 0", "it uses the operator +", kNotCarried},
        {"a = '5'", "it compares a number with text", kNotCarried},
        {"a = status", "it compares a number with text", kNotCarried},
        {"a = hired", "it compares a number with a date", kNotCarried},
        {"a = NULL", "NULL outside IS", kNotCarried},
    });
}

// The column side is cast to binary, which takes the column's collation out of the comparison,
// while the literal is written bare. Two text columns may be tested for equality or inequality but
// not ordered. BETWEEN becomes two comparisons, so the cast appears in both of them.
TEST(OracleCheckTest, TextIsComparedByteForByte) {
    // The literal is decoded first and then written again with MySQL escapes: the doubled quote in
    // 'it''s' is one character and comes out as \', and the blank at the end is kept. An empty
    // literal is refused because Oracle reads it as NULL while MySQL compares with an empty
    // string. Non-ASCII text is refused too; its bytes depend on the character set.
    expectAll({
        {"status IN ('OPEN','CLOSED')", "(cast(`STATUS` as binary) in ('OPEN', 'CLOSED'))",
         kCarried},
        {"status NOT IN ('X')", "(cast(`STATUS` as binary) not in ('X'))", kCarried},
        {"status = 'OPEN'", "(cast(`STATUS` as binary) = 'OPEN')", kCarried},
        {"'OPEN' <> status", "('OPEN' <> cast(`STATUS` as binary))", kCarried},
        {"name >= 'A'", "(cast(`NAME` as binary) >= 'A')", kCarried},
        {"name BETWEEN 'A' AND 'M'",
         "((cast(`NAME` as binary) >= 'A') and (cast(`NAME` as binary) <= 'M'))", kCarried},
        {"name = 'it''s \\ \"x\" '", "(cast(`NAME` as binary) = 'it\\'s \\\\ \\\"x\\\" ')",
         kCarried},
        {"name = status", "(cast(`NAME` as binary) = cast(`STATUS` as binary))", kCarried},
        {"name <> status", "(cast(`NAME` as binary) <> cast(`STATUS` as binary))", kCarried},
        {"name < status", "orders two text columns", kNotCarried},
        {"status = 1", "it compares text with a number", kNotCarried},
        {"status IN (1, 2)", "it compares text with a number", kNotCarried},
        {"status IN ('A', 2)", "it compares text with a number", kNotCarried},
        {"status = ''", "NULL to Oracle", kNotCarried},
        {"status = 'Zoë'", "not ASCII", kNotCarried},
        {"'A' = 'A'", "two text literals", kNotCarried},
        {"upper(status) = status", "it calls a function (UPPER)", kNotCarried},
        {"status = lower('X')", "it calls a function (LOWER)", kNotCarried},
        {"status || name = 'x'", "it uses the operator ||", kNotCarried},
        {"status = 'a' || 'b'", "it uses the operator ||", kNotCarried},
        {"status = N'x'", "another kind", kNotCarried},
        {"status = q'[x]'", "another kind", kNotCarried},
        {"status IN (name)", "names a column", kNotCarried},
        {"status IN ()", "empty IN list", kNotCarried},
    });
}

// Oracle pads the shorter side with blanks when it compares a CHAR column with a literal, so
// trailing blanks are taken off both sides: by trim on the column, and from the literal while it
// is written, where 'A  ' becomes 'A'. Leading blanks count and stay, as in ' Y'.
TEST(OracleCheckTest, CharColumnsAreComparedWithoutTheirPadding) {
    // Stripping keeps equality but not order: a tab sorts below a blank, so 'A' plus a tab comes
    // before a padded 'A' yet after a stripped one. Hence > and BETWEEN are refused. A literal of
    // blanks only would be stripped to nothing and is refused as well.
    expectAll({
        {"flag IN ('Y','N')", "(trim(trailing ' ' from cast(`FLAG` as binary)) in ('Y', 'N'))",
         kCarried},
        {"flag = 'Y '", "(trim(trailing ' ' from cast(`FLAG` as binary)) = 'Y')", kCarried},
        {"' Y' <> flag", "(' Y' <> trim(trailing ' ' from cast(`FLAG` as binary)))", kCarried},
        {"flag NOT IN ('A  ', 'B')",
         "(trim(trailing ' ' from cast(`FLAG` as binary)) not in ('A', 'B'))", kCarried},
        {"flag = '  '", "blanks only", kNotCarried},
        {"flag > 'A'", "orders a CHAR column", kNotCarried},
        {"flag BETWEEN 'A' AND 'C'", "orders a CHAR column", kNotCarried},
        {"flag = code", "CHAR column with another column", kNotCarried},
        {"flag = status", "CHAR column with another column", kNotCarried},
        {"flag = 1", "it compares text with a number", kNotCarried},
    });
}

// Date columns are compared as they stand, without a cast or a trim. The other side must be a date
// column too: date literals, text, numbers, functions and SYSDATE are refused, each with a reason
// of its own kind. How Oracle reads text such as '01-JAN-2000' depends on the session's date
// format.
TEST(OracleCheckTest, DatesOnlyAgainstDates) {
    // The INTERVAL row expects the plus sign in the reason, so what is reported there is the
    // operator in front of the interval and not the interval itself.
    expectAll({
        {"left_on >= hired", "(`LEFT_ON` >= `HIRED`)", kCarried},
        {"left_on BETWEEN hired AND hired", "((`LEFT_ON` >= `HIRED`) and (`LEFT_ON` <= `HIRED`))",
         kCarried},
        {"hired > DATE '2000-01-01'", "it uses a date literal", kNotCarried},
        {"hired > TIMESTAMP '2000-01-01 00:00:00'", "it uses a date literal", kNotCarried},
        {"hired > '01-JAN-2000'", "it compares a date with a literal", kNotCarried},
        {"hired > 5", "it compares a date with a literal", kNotCarried},
        {"hired > TO_DATE('2000','YYYY')", "it calls a function (TO_DATE)", kNotCarried},
        {"hired < SYSDATE", "it uses SYSDATE", kNotCarried},
        {"hired < hired + INTERVAL '1' DAY", "it uses the operator +", kNotCarried},
        {"hired = status", "it compares a date with text", kNotCarried},
    });
}

// LIKE runs on the column's bytes, so % keeps its meaning but _ would match one byte where Oracle
// matches one character; é takes two bytes in UTF-8. A backslash is refused because MySQL's LIKE
// treats it as an escape by default and Oracle's does not without an ESCAPE clause.
TEST(OracleCheckTest, LikeOnlyWithPatternsBinaryLikeReadsTheSame) {
    // CODE is a CHAR column, and LIKE sees its padding, so the column is cast but not trimmed. The
    // patterns carried for it end in % and hold no blank: 'A%' matches 'A' and 'A  ' alike,
    // whereas 'AB' would match only a value stored without padding.
    expectAll({
        {"name LIKE 'A%'", "(cast(`NAME` as binary) like 'A%')", kCarried},
        {"name NOT LIKE '%x%'", "(cast(`NAME` as binary) not like '%x%')", kCarried},
        {"code LIKE 'A%'", "(cast(`CODE` as binary) like 'A%')", kCarried},
        {"code LIKE 'A%B%%'", "(cast(`CODE` as binary) like 'A%B%%')", kCarried},
        {"code LIKE '%'", "(cast(`CODE` as binary) like '%')", kCarried},
        {"code LIKE 'AB'", "blank padding", kNotCarried},
        {"code LIKE 'A %'", "blank padding", kNotCarried},
        {"name LIKE 'A_'", "holds _", kNotCarried},
        {"name LIKE 'A\\%'", "backslash", kNotCarried},
        {"name LIKE 'A!%' ESCAPE '!'", "ESCAPE", kNotCarried},
        {"name LIKE ''", "NULL to Oracle", kNotCarried},
        {"name LIKE 'Zoë%'", "not ASCII", kNotCarried},
        {"name LIKE status", "not a text literal", kNotCarried},
        {"a LIKE '1%'", "LIKE on a number", kNotCarried},
        {"photo LIKE 'x%'", "LIKE on PHOTO", kNotCarried},
        {"name LIKEC 'A%'", "unexpected text at: LIKEC", kNotCarried},
    });
}

// A NULL test compares no values, so it is written without a cast, is open to a column of kind
// Other such as PHOTO, and is carried even when text is not exact. The tested side must be a
// column; a literal is refused.
TEST(OracleCheckTest, NullTestsOnAnyColumn) {
    expectAll({
        {"\"SALARY\" IS NOT NULL", "(`SALARY` is not null)", kCarried},
        {"photo IS NULL", "(`PHOTO` is null)", kCarried},
        {"photo is not null or status = 'A'",
         "((`PHOTO` is not null) or (cast(`STATUS` as binary) = 'A'))", kCarried},
        {"status IS NULL", "(`STATUS` is null)", kCarried, kNotExact},
        {"photo = 1", "only test for NULL", kNotCarried},
        {"a IS NAN", "it uses IS NAN", kNotCarried},
        {"a IS NOT INFINITE", "it uses IS NOT INFINITE", kNotCarried},
        {"5 IS NULL", "tests a literal", kNotCarried},
        {"a IS", "ends where more was expected", kNotCarried},
    });
}

// Unquoted names are folded to upper case before the lookup and quoted ones are left alone: Salary
// and "SALARY" reach the same column, "salary" reaches none. A doubled quote inside a quoted name
// stands for one quote. The reason shows the name after folding, so bonus is reported as BONUS.
TEST(OracleCheckTest, NamesFoldUnlessQuoted) {
    // Some texts are refused before the table is asked about the name: emp.salary is reported at
    // the dot and not as an unknown column EMP, and a quoted name followed by a parenthesis is
    // reported as a function call.
    expectAll({
        {"\"mixed Case\" > 0", "(`mixed Case` > 0)", kCarried},
        {"\"say \"\"hi\"\"\" = 'x'", "(cast(`say \"hi\"` as binary) = 'x')", kCarried},
        {"Salary > 0 AND \"SALARY\" < 10", "((`SALARY` > 0) and (`SALARY` < 10))", kCarried},
        {"\"salary\" > 0", "it names no column of the table: salary", kNotCarried},
        {"mixed_case > 0", "it names no column of the table: MIXED_CASE", kNotCarried},
        {"bonus > 0", "it names no column of the table: BONUS", kNotCarried},
        {"emp.salary > 0", "outside the conditions carried at: .salary", kNotCarried},
        {"\"\" > 0", "empty quoted name", kNotCarried},
        {"\"SALARY > 0", "double quote that is not closed", kNotCarried},
        {"\"F\"(salary) > 0", "it calls a function (F)", kNotCarried},
        {"sälary > 0", "outside the conditions carried", kNotCarried},
    });
}

// NOT binds tightest, then AND, then OR, and the written parentheses spell that out so that
// MySQL's own precedence has no say. A chain of one operator stays flat in a single pair. NOT
// BETWEEN turns into a negated pair of comparisons, while NOT IN keeps its own form.
TEST(OracleCheckTest, LogicFollowsOraclePrecedenceAndIsFullyParenthesised) {
    // In "a BETWEEN 1 AND 5 AND b = 2" the first AND belongs to BETWEEN and only the second joins
    // two conditions. A bare "a" and "(a = 1) = 1" are refused because MySQL would read a number
    // as a truth value and a condition as 0 or 1, which Oracle's conditions do not allow.
    expectAll({
        {"a = 1 OR b = 2 AND c = 3", "((`A` = 1) or ((`B` = 2) and (`C` = 3)))", kCarried},
        {"(a = 1 OR b = 2) AND c = 3", "(((`A` = 1) or (`B` = 2)) and (`C` = 3))", kCarried},
        {"a = 1 AND b = 2 AND c = 3", "((`A` = 1) and (`B` = 2) and (`C` = 3))", kCarried},
        {"NOT a = 1 AND b = 2", "((not (`A` = 1)) and (`B` = 2))", kCarried},
        {"NOT (a = 1 AND b = 2)", "(not ((`A` = 1) and (`B` = 2)))", kCarried},
        {"NOT NOT a = 1", "(not (not (`A` = 1)))", kCarried},
        {"a NOT BETWEEN 1 AND 5", "(not ((`A` >= 1) and (`A` <= 5)))", kCarried},
        {"a BETWEEN 1 AND 5 AND b = 2", "(((`A` >= 1) and (`A` <= 5)) and (`B` = 2))", kCarried},
        {"a IN (1, 2.5, -3)", "(`A` in (1, 2.5, -3))", kCarried},
        {"a NOT IN (1)", "(`A` not in (1))", kCarried},
        {"((a = 1))", "(`A` = 1)", kCarried},
        {"\n  a > 0\n", "(`A` > 0)", kCarried},
        {"a", "a value where a condition belongs", kNotCarried},
        {"a AND b = 1", "a value where a condition belongs", kNotCarried},
        {"NOT a", "a value where a condition belongs", kNotCarried},
        {"(a = 1) = 1", "truth of a condition", kNotCarried},
        {"a = 1 b = 2", "unexpected text at: b = 2", kNotCarried},
        {"a NOT = 1", "unexpected text at: NOT = 1", kNotCarried},
        {"a BETWEEN 1 OR 2", "unexpected text at: OR 2", kNotCarried},
        {"a = ANY (1, 2)", "it uses ANY", kNotCarried},
        {"CASE WHEN a = 1 THEN 1 END = 1", "it uses CASE", kNotCarried},
        {"EXISTS (SELECT 1 FROM dual)", "it uses EXISTS", kNotCarried},
        {"(a, b) IN ((1, 2))", "unexpected", kNotCarried},
    });
}

// With `exactText` false, comparisons and LIKE on text columns are refused, including one column
// against another. The last row shows that the flag acts on the comparison and not on the column's
// presence: STATUS may still be tested for NULL beside a number comparison.
TEST(OracleCheckTest, TextNeedsAnExactCharacterSet) {
    expectAll({
        {"status = 'OPEN'", "byte for byte", kNotCarried, kNotExact},
        {"flag IN ('Y','N')", "byte for byte", kNotCarried, kNotExact},
        {"name LIKE 'A%'", "byte for byte", kNotCarried, kNotExact},
        {"name = status", "byte for byte", kNotCarried, kNotExact},
        {"salary > 0 AND status IS NOT NULL", "((`SALARY` > 0) and (`STATUS` is not null))",
         kCarried, kNotExact},
    });
}

// Broken input must come back as an ordinary result with `carried` false and a reason. An
// exception from mysqlCheck would end the test at that row and leave the later ones untried.
TEST(OracleCheckTest, MalformedTextsAreOnlyNotCarried) {
    // Several reasons quote the text from the point where reading stopped: "a == 1" leaves "= 1",
    // and "a < > 1" leaves "> 1" because the blank splits the operator. The row with a zero byte
    // passes the length 6; built from the literal alone, the string would end at that byte and
    // read "a = 1", which is carried.
    expectAll({
        {"", "empty", kNotCarried},
        {"   \n", "empty", kNotCarried},
        {"(a = 1", "parenthesis that is not closed", kNotCarried},
        {"a = 1)", "closes a parenthesis it did not open", kNotCarried},
        {"a = (1", "parenthesis that is not closed", kNotCarried},
        {"()", "unexpected text at: )", kNotCarried},
        {"a =", "ends where a value belongs", kNotCarried},
        {"a IN (1,", "ends where a value belongs", kNotCarried},
        {"a IN 1", "unexpected text at: 1", kNotCarried},
        {"status = 'OPEN", "quote that is not closed", kNotCarried},
        {"'", "quote that is not closed", kNotCarried},
        {"a = 1 -- positive", "comment", kNotCarried},
        {"a /* x */ = 1", "comment", kNotCarried},
        {"a = 1;", "outside the conditions carried at: ;", kNotCarried},
        {"a = 1.", "not carried (1.)", kNotCarried},
        {"a = 1.2.3", "not carried (1.2.3)", kNotCarried},
        {"a == 1", "unexpected text at: = 1", kNotCarried},
        {"a < > 1", "unexpected text at: > 1", kNotCarried},
        {"a = @x", "outside the conditions carried at: @x", kNotCarried},
        {std::string("a = 1\0", 6), "outside the conditions carried", kNotCarried},
        {"AND", "unexpected text at: AND", kNotCarried},
        {"NOT", "ends where a value belongs", kNotCarried},
    });
}

// Deep nesting must end in a refusal. In a parser that recursed once per level without a limit,
// such input could exhaust the stack and end the whole test program instead of failing one
// expectation.
TEST(OracleCheckTest, DeepAndLongTextsNeverFail) {
    // Builds balanced parentheses, so depth is the only thing being tried: deep(2) gives "((a =
    // 1))".
    const auto deep = [](int levels) {
        return std::string(levels, '(') + "a = 1" + std::string(levels, ')');
    };
    // 150 levels stay under the limit of 200 named in the reason below, and the redundant pairs
    // shrink to the one pair a comparison is written with.
    EXPECT_EQ(mysqlCheck(deep(150), column, true).text, "(`A` = 1)");
    const CheckClause tooDeep = mysqlCheck(deep(100000), column, true);
    EXPECT_FALSE(tooDeep.carried);
    EXPECT_NE(tooDeep.text.find("nests more than 200 levels"), std::string::npos) << tooDeep.text;

    // A NOT opens a level without any parenthesis, so a long run of them has to be stopped as
    // well.
    std::string nots;
    for (int i = 0; i < 100000; ++i)
        nots += "NOT ";
    EXPECT_FALSE(mysqlCheck(nots + "a = 1", column, true).carried);
    EXPECT_FALSE(mysqlCheck(std::string(100000, '('), column, true).carried);
    // Here the open parentheses stand where a value belongs, not where a condition starts, so
    // nesting is tried in both positions.
    EXPECT_FALSE(mysqlCheck("a = " + std::string(100000, '('), column, true).carried);

    // The opposite case: 2000 alternatives side by side are long but not deep, so the nesting
    // limit must not count them. `expected` is built flat, with one outer pair around the whole
    // chain.
    std::string many = "a = 0";
    std::string expected = "((`A` = 0)";
    for (int i = 1; i < 2000; ++i) {
        many += " OR a = " + std::to_string(i);
        expected += " or (`A` = " + std::to_string(i) + ")";
    }
    // The loop leaves the outer parenthesis of `expected` open, and it is closed here.
    EXPECT_EQ(mysqlCheck(many, column, true).text, expected + ")");

    // The reason shows only the start of a long remainder.
    const CheckClause longRest = mysqlCheck("a = 1 " + std::string(5000, 'x'), column, true);
    EXPECT_FALSE(longRest.carried);
    // The condition holds more than 5000 characters, so a reason under 120 shows that the
    // remainder was cut.
    EXPECT_LT(longRest.text.size(), 120u) << longRest.text;
}

}  // namespace
}  // namespace qm::engine
