// Column defaults from Oracle to MySQL: what is carried, as what text, and what is not.
#include "engine/schema/oracle_default.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::engine {
namespace {

using Kind = DefaultClause::Kind;

// One default, the column it sits on and the result wanted. The rows are filled by position, so
// the order of the members matters.
struct DefaultCase {
    std::string oracle;  // DATA_DEFAULT as the dictionary keeps it
    // Starts with a blank, the form in which it follows a column name in CREATE TABLE; the reasons
    // are expected to repeat the type without that blank.
    const char* type;    // the MySQL type text
    bool notNull;
    // Carried means there is a DEFAULT to write, None that the column needs no clause, and
    // NotCarried that the default is given up with a reason.
    Kind kind;
    // Carried: the exact text; NotCarried: a part the reason must hold.
    std::string text;
};

// Non-fatal expectations let the remaining rows run after a failure, and the label tells which row
// failed.
void expectAll(std::initializer_list<DefaultCase> cases) {
    for (const DefaultCase& c : cases) {
        const DefaultClause d = mysqlDefault(c.oracle, c.type, c.notNull);
        const std::string label = "for [" + c.oracle + "] on [" + c.type + "]";
        EXPECT_EQ(d.kind, c.kind) << label << ", text: " << d.text;
        // The three kinds are checked differently: a carried text must match exactly, a reason
        // must contain the fragment, and None must leave the text empty. An empty fragment is
        // found in any string, so a NotCarried row with "" checks the kind alone.
        if (c.kind == Kind::Carried)
            EXPECT_EQ(d.text, c.text) << label;
        else if (c.kind == Kind::NotCarried)
            EXPECT_NE(d.text.find(c.text), std::string::npos) << label << ", reason: " << d.text;
        else
            EXPECT_EQ(d.text, "") << label;
    }
}

// Names for the `notNull` member. Among these rows it changes the result only where the default
// means NULL: a nullable column gets DEFAULT NULL, a NOT NULL column gets no clause.
constexpr bool kNullable = false;
constexpr bool kNotNull = true;

// NULL is recognised in either case, with white space after it and inside parentheses, but only as
// a whole word, so NULLS is refused. Nullable columns of three unlike types give the same text, so
// the type plays no part in these rows.
TEST(OracleDefaultTest, EmptyTextsAndNull) {
    expectAll({
        {"", " int(11)", kNullable, Kind::None, ""},
        {" \t\r\n", " int(11)", kNullable, Kind::None, ""},
        {"NULL", " int(11)", kNullable, Kind::Carried, "NULL"},
        {"null\n", " varchar(10)", kNullable, Kind::Carried, "NULL"},
        {"(NULL) ", " DATETIME", kNullable, Kind::Carried, "NULL"},
        {"NuLl", " longblob", kNullable, Kind::Carried, "NULL"},
        // The same meaning as no default, and MySQL refuses DEFAULT NULL there.
        {"NULL", " int(11)", kNotNull, Kind::None, ""},
        // Oracle's empty text is NULL.
        {"''", " varchar(10)", kNullable, Kind::Carried, "NULL"},
        {"'' ", " text", kNotNull, Kind::None, ""},
        {"NULLS", " int(11)", kNullable, Kind::NotCarried, "NULLS is not a literal"},
    });
}

// The scale is taken from the precision to find the room before the point. decimal(10,2) leaves 10
// - 2 = 8 digits, so 12345678.99 fits and 123456789, with nine, does not. decimal(2,2) leaves
// none: 0.99 fits, 1 does not.
TEST(OracleDefaultTest, NumbersOnDecimalColumnsOnlyWhenTheyFitExactly) {
    // Zeros within the scale stay and those past it go: 12.50 is kept, 12.5000 becomes 12.5. A
    // nonzero digit past the scale, as in 12.345, would be rounded and is refused. A value of zero
    // is written as plain 0, without sign or fraction. One sign may stand directly before the
    // digits, so "- 5" and "--5" are not literals here.
    expectAll({
        {"0", " decimal(10,2)", kNullable, Kind::Carried, "0"},
        {"0 \n", " decimal(10,2)", kNotNull, Kind::Carried, "0"},
        {"-5", " decimal(10,2)", kNullable, Kind::Carried, "-5"},
        {"+5", " decimal(10,2)", kNullable, Kind::Carried, "5"},
        {"0.5", " decimal(10,2)", kNullable, Kind::Carried, "0.5"},
        {".5", " decimal(10,2)", kNullable, Kind::Carried, "0.5"},
        {"-.25", " decimal(10,2)", kNullable, Kind::Carried, "-0.25"},
        {"12.50", " decimal(10,2)", kNullable, Kind::Carried, "12.50"},
        {"007.5", " decimal(10,2)", kNullable, Kind::Carried, "7.5"},
        {"-0.00", " decimal(10,2)", kNullable, Kind::Carried, "0"},
        {"((1.5))", " decimal(10,2)", kNullable, Kind::Carried, "1.5"},
        // Zeros past the scale change nothing.
        {"12.5000", " decimal(10,2)", kNullable, Kind::Carried, "12.5"},
        {"12345678.99", " decimal(10,2)", kNullable, Kind::Carried, "12345678.99"},
        {"0.99", " decimal(2,2)", kNullable, Kind::Carried, "0.99"},
        {"99", " decimal(2,0)", kNullable, Kind::Carried, "99"},
        {"12.345", " decimal(10,2)", kNullable, Kind::NotCarried, "would be rounded"},
        {"0.5", " decimal(5,0)", kNullable, Kind::NotCarried, "would be rounded"},
        {"123456789", " decimal(10,2)", kNullable, Kind::NotCarried, "does not fit"},
        {"1", " decimal(2,2)", kNullable, Kind::NotCarried, "does not fit"},
        {"1e3", " decimal(10,2)", kNullable, Kind::NotCarried, "exponent"},
        {"1.5E-2", " decimal(10,2)", kNullable, Kind::NotCarried, "floating-point"},
        {"1.5f", " decimal(10,2)", kNullable, Kind::NotCarried, "not a literal"},
        {"5.", " decimal(10,2)", kNullable, Kind::NotCarried, "not a literal"},
        {"- 5", " decimal(10,2)", kNullable, Kind::NotCarried, "not a literal"},
        {"--5", " decimal(10,2)", kNullable, Kind::NotCarried, "not a literal"},
        // Types MySQL has not (NUMBER with a negative scale or one above its precision).
        {"100", " decimal(5,-2)", kNullable, Kind::NotCarried, ""},
        {"0.001", " decimal(2,5)", kNullable, Kind::NotCarried, ""},
    });
}

// The negative side reaches one further than the positive: -2147483648 fits an int and 2147483648
// does not, and bigint behaves alike at its own ends. The long run of nines exceeds any 64-bit
// integer, so the range test has to hold for numbers that such a type cannot store.
TEST(OracleDefaultTest, NumbersOnIntegerColumnsOnlyWholeAndInRange) {
    // The figure in int(11) or bigint(22) is a display width and sets no limit on the value. A
    // fraction of zeros is dropped, so 5.0 becomes 5, but a single nonzero digit after the point,
    // as in 1.000001, makes the default not carried.
    expectAll({
        {"0", " int(11)", kNullable, Kind::Carried, "0"},
        {"42", " INT(11)", kNullable, Kind::Carried, "42"},
        {"5.0", " int(11)", kNullable, Kind::Carried, "5"},
        {"-2147483648", " int(11)", kNullable, Kind::Carried, "-2147483648"},
        {"2147483647", " int(11)", kNullable, Kind::Carried, "2147483647"},
        {"2147483648", " int(11)", kNullable, Kind::NotCarried, "does not fit"},
        {"-2147483649", " int(11)", kNullable, Kind::NotCarried, "does not fit"},
        {"9223372036854775807", " bigint(22)", kNullable, Kind::Carried, "9223372036854775807"},
        {"-9223372036854775808", " bigint(22)", kNullable, Kind::Carried, "-9223372036854775808"},
        {"9223372036854775808", " bigint(22)", kNullable, Kind::NotCarried, "does not fit"},
        {"99999999999999999999999", " bigint(22)", kNullable, Kind::NotCarried, "does not fit"},
        {"0.5", " int(11)", kNullable, Kind::NotCarried, "would be rounded"},
        {"1.000001", " bigint(22)", kNullable, Kind::NotCarried, "would be rounded"},
    });
}

// On a text column the number becomes a quoted literal, and only when its spelling is already the
// text Oracle's own conversion gives. That text is then measured like any other: 12345 has five
// characters and does not fit varchar(3).
TEST(OracleDefaultTest, NumbersOnTextColumnsOnlyAsOracleWritesThem) {
    // For text and LONGTEXT the literal is put in parentheses, because MySQL takes a default on
    // such columns only as an expression. The result differs between '5' and ('5') for that reason
    // alone.
    expectAll({
        {"5", " varchar(10)", kNullable, Kind::Carried, "'5'"},
        {"-17", " varchar(10)", kNullable, Kind::Carried, "'-17'"},
        {"0", " varchar(1)", kNullable, Kind::Carried, "'0'"},
        {"5", " text", kNullable, Kind::Carried, "('5')"},
        {"5", " LONGTEXT", kNullable, Kind::Carried, "('5')"},
        {"12345", " varchar(3)", kNullable, Kind::NotCarried, "longer than varchar(3)"},
        // Oracle would store '.5', '5', '7' and '0'.
        {"0.50", " varchar(10)", kNullable, Kind::NotCarried, "own conversion"},
        {"+5", " varchar(10)", kNullable, Kind::NotCarried, "own conversion"},
        {"007", " varchar(10)", kNullable, Kind::NotCarried, "own conversion"},
        {"-0", " varchar(10)", kNullable, Kind::NotCarried, "own conversion"},
        {"5.0", " varchar(10)", kNullable, Kind::NotCarried, "own conversion"},
        {"5", " DATETIME", kNullable, Kind::NotCarried, "DATETIME"},
        {"5", " blob", kNullable, Kind::NotCarried, "blob"},
    });
}

// The literal is decoded, measured and then escaped for MySQL, in that order. 'it''s' has four
// characters once decoded and fits varchar(4), although its escaped form it\'s has five.
TEST(OracleDefaultTest, TextLiteralsOnlyOnTextColumnsAndWhenTheyFit) {
    // A literal must end at its own closing quote: 'a' || 'b' starts and ends with a quote but is
    // not one literal, so looking at the two ends would not be enough. Parentheses inside the
    // quotes are content, which is why '(x)' keeps them while ('OPEN') loses them.
    expectAll({
        {"'N'", " varchar(1)", kNullable, Kind::Carried, "'N'"},
        {"'OPEN'  \n", " varchar(10)", kNotNull, Kind::Carried, "'OPEN'"},
        {"('OPEN')", " varchar(10)", kNullable, Kind::Carried, "'OPEN'"},
        {"'it''s'", " varchar(4)", kNullable, Kind::Carried, "'it\\'s'"},
        {"'a\\b\"c'", " varchar(10)", kNullable, Kind::Carried, "'a\\\\b\\\"c'"},
        {"' padded '", " varchar(8)", kNullable, Kind::Carried, "' padded '"},
        {"'line\nbreak'", " varchar(10)", kNullable, Kind::Carried, "'line\\nbreak'"},
        {"'(x)'", " varchar(3)", kNullable, Kind::Carried, "'(x)'"},
        // Characters, not bytes, against varchar(n).
        {"'日本語'", " varchar(3)", kNullable, Kind::Carried, "'日本語'"},
        {"'日本語x'", " varchar(3)", kNullable, Kind::NotCarried, "longer than varchar(3)"},
        {"'abcd'", " VARCHAR(3)", kNullable, Kind::NotCarried, "longer than VARCHAR(3)"},
        {"'none'", " text", kNullable, Kind::Carried, "('none')"},
        {"'it''s'", " mediumtext", kNullable, Kind::Carried, "('it\\'s')"},
        {"'x'", " longtext", kNullable, Kind::Carried, "('x')"},
        {"'x'", " LONGTEXT", kNullable, Kind::Carried, "('x')"},
        {"'a' || 'b'", " varchar(10)", kNullable, Kind::NotCarried, "'a' || 'b' is not a literal"},
        {"'a' 'b'", " varchar(10)", kNullable, Kind::NotCarried, "not a literal"},
        {"'unclosed", " varchar(10)", kNullable, Kind::NotCarried, "not a literal"},
        {"N'x'", " varchar(10)", kNullable, Kind::NotCarried, "not a literal"},
        {"q'[x]'", " varchar(10)", kNullable, Kind::NotCarried, "not a literal"},
        // Oracle converts these by the session's settings.
        {"'5'", " decimal(10,2)", kNullable, Kind::NotCarried, "session settings"},
        {"'5'", " int(11)", kNullable, Kind::NotCarried, "session settings"},
        {"'2020-01-01'", " DATETIME", kNullable, Kind::NotCarried, "session settings"},
        {"'FF'", " blob", kNullable, Kind::NotCarried, "session settings"},
        {"'FF'", " tinyblob", kNullable, Kind::NotCarried, "session settings"},
    });
}

// MySQL wants the precision of CURRENT_TIMESTAMP to equal that of the column, so the written
// figure is the column's and not the one in the default: SYSTIMESTAMP(9) on DATETIME(6) becomes
// CURRENT_TIMESTAMP(6).
TEST(OracleDefaultTest, TheCurrentTimeOnlyOnDateTimeColumnsAtTheirPrecision) {
    // A source with more fraction digits than the column is accepted, as with SYSTIMESTAMP on
    // plain DATETIME; one with fewer is refused. SYSDATE has no fraction, so it fits DATETIME but
    // not DATETIME(6). Only the bare name or a precision in digits is read: SYSDATE() and
    // SYSTIMESTAMP(x) are not.
    expectAll({
        {"SYSDATE", " DATETIME", kNullable, Kind::Carried, "CURRENT_TIMESTAMP"},
        {"sysdate\n", " DATETIME", kNotNull, Kind::Carried, "CURRENT_TIMESTAMP"},
        {"(SysDate)", " datetime", kNullable, Kind::Carried, "CURRENT_TIMESTAMP"},
        {"CURRENT_DATE", " DATETIME", kNullable, Kind::Carried, "CURRENT_TIMESTAMP"},
        {"SYSTIMESTAMP", " DATETIME", kNullable, Kind::Carried, "CURRENT_TIMESTAMP"},
        {"SYSTIMESTAMP", " DATETIME(6)", kNullable, Kind::Carried, "CURRENT_TIMESTAMP(6)"},
        {"current_timestamp", " DATETIME(6)", kNullable, Kind::Carried, "CURRENT_TIMESTAMP(6)"},
        {"LOCALTIMESTAMP", " DATETIME(6)", kNullable, Kind::Carried, "CURRENT_TIMESTAMP(6)"},
        {"CURRENT_TIMESTAMP(6)", " DATETIME(6)", kNullable, Kind::Carried, "CURRENT_TIMESTAMP(6)"},
        {"SYSTIMESTAMP(9)", " DATETIME(6)", kNullable, Kind::Carried, "CURRENT_TIMESTAMP(6)"},
        {"CURRENT_TIMESTAMP (3)", " DATETIME(3)", kNullable, Kind::Carried, "CURRENT_TIMESTAMP(3)"},
        {"LOCALTIMESTAMP(0)", " DATETIME", kNullable, Kind::Carried, "CURRENT_TIMESTAMP"},
        // Fewer fraction digits than the column keeps: MySQL would store fractions.
        {"SYSDATE", " DATETIME(6)", kNullable, Kind::NotCarried, "fewer fraction digits"},
        {"CURRENT_TIMESTAMP(0)", " DATETIME(6)", kNullable, Kind::NotCarried,
         "fewer fraction digits"},
        {"SYSDATE", " varchar(20)", kNullable, Kind::NotCarried, "varchar(20)"},
        {"SYSTIMESTAMP", " text", kNullable, Kind::NotCarried, "text"},
        {"SYSDATE()", " DATETIME", kNullable, Kind::NotCarried, "not a literal"},
        {"SYSTIMESTAMP(x)", " DATETIME(6)", kNullable, Kind::NotCarried, "not a literal"},
        {"SYSDATE + 1", " DATETIME", kNullable, Kind::NotCarried, "not a literal"},
        {"TRUNC(SYSDATE)", " DATETIME", kNullable, Kind::NotCarried,
         "TRUNC(SYSDATE) is not a literal or the current time"},
    });
}

// The reason opens with the default's own text so that a reader can find the column and write the
// default by hand. Trailing line breaks are gone from it, and the quotes of a quoted sequence name
// are kept.
TEST(OracleDefaultTest, AnythingElseIsNamedInTheReason) {
    // Longer than the 60 characters a reason quotes, so the row that uses it sees the cut and the
    // three dots after it.
    const std::string longCall =
        "SOME_PACKAGE.SOME_FUNCTION('an argument that makes the call quite long', 42)";
    // "(1) + (2)" starts and ends with parentheses that do not belong together; removing them as a
    // pair would leave "1) + (2". In the CASE row a line break and two blanks shrink to one blank.
    // In "('a)'" the closing parenthesis lies inside the literal and so does not close the opening
    // one.
    expectAll({
        {"SYS_GUID()", " varchar(32)", kNullable, Kind::NotCarried,
         "SYS_GUID() is not a literal or the current time"},
        {"\"APP\".\"ORDERS_SEQ\".\"NEXTVAL\"", " decimal(10,0)", kNullable, Kind::NotCarried,
         "\"APP\".\"ORDERS_SEQ\".\"NEXTVAL\" is not a literal"},
        {"ORDERS_SEQ.NEXTVAL\n", " bigint(22)", kNullable, Kind::NotCarried,
         "ORDERS_SEQ.NEXTVAL is not a literal"},
        {"USER", " varchar(30)", kNullable, Kind::NotCarried, "USER is not a literal"},
        {"1 + 1", " int(11)", kNullable, Kind::NotCarried, "1 + 1 is not a literal"},
        {"(1) + (2)", " int(11)", kNullable, Kind::NotCarried, "(1) + (2) is not a literal"},
        {"EMPTY_BLOB()", " longblob", kNullable, Kind::NotCarried, "EMPTY_BLOB()"},
        {"TO_DATE('2020-01-01','YYYY-MM-DD')", " DATETIME", kNullable, Kind::NotCarried, "TO_DATE"},
        {"DATE '2020-01-01'", " DATETIME", kNullable, Kind::NotCarried, "not a literal"},
        {"'x' -- note", " varchar(10)", kNullable, Kind::NotCarried, "not a literal"},
        // Long texts are cut, line breaks become blanks.
        {longCall, " int(11)", kNullable, Kind::NotCarried, longCall.substr(0, 60) + "..."},
        {"CASE WHEN 1 = 1\n  THEN 0 END", " int(11)", kNullable, Kind::NotCarried,
         "CASE WHEN 1 = 1 THEN 0 END is not"},
        // Unbalanced or stray texts are only not carried.
        {"(", " int(11)", kNullable, Kind::NotCarried, ""},
        {")", " int(11)", kNullable, Kind::NotCarried, ""},
        {"(()", " int(11)", kNullable, Kind::NotCarried, ""},
        {"()", " int(11)", kNullable, Kind::NotCarried, ""},
        {"'", " varchar(10)", kNullable, Kind::NotCarried, ""},
        {"('a)'", " varchar(10)", kNullable, Kind::NotCarried, ""},
        {"\"", " varchar(10)", kNullable, Kind::NotCarried, ""},
    });
}

// NULL does not depend on what the column can hold, so it is carried even on a type that is not
// recognised; for any other value the type has to be understood first.
TEST(OracleDefaultTest, UnknownTypesCarryOnlyNull) {
    // Three of these types cannot be read at all or lie out of range: the empty one, varchar( with
    // its length cut off, and DATETIME(7), since MySQL keeps at most 6 fraction digits.
    expectAll({
        {"NULL", " geometry", kNullable, Kind::Carried, "NULL"},
        {"5", " geometry", kNullable, Kind::NotCarried, "geometry"},
        {"'x'", " tinytext", kNullable, Kind::NotCarried, "tinytext"},
        {"5", "", kNullable, Kind::NotCarried, ""},
        {"'x'", " varchar(", kNullable, Kind::NotCarried, ""},
        {"SYSDATE", " DATETIME(7)", kNullable, Kind::NotCarried, ""},
    });
}

// Unlike the conditions of a CHECK, which stop at 200 levels, a default may sit in any depth of
// parentheses tried here and is still carried. Size may only change the result, not bring the
// program down.
TEST(OracleDefaultTest, LongAndDeepTextsNeverFail) {
    // The blanks around the 1 have to be removed after the last pair is gone. Going over the rest
    // of the text again for each of the 100000 pairs would cost billions of steps, so the pairs
    // need to be matched in few passes.
    const std::string deep = std::string(100000, '(') + " 1 " + std::string(100000, ')');
    EXPECT_EQ(mysqlDefault(deep, " int(11)", false).text, "1");
    // Blanks and a line break stand between the parentheses, so white space must be skipped again
    // after each pair that is taken off.
    const std::string deepSpaced = "( (\n( 'x' ) ) )";
    EXPECT_EQ(mysqlDefault(deepSpaced, " varchar(1)", false).text, "'x'");
    // Without closing parentheses nothing may be taken off, and the 1 inside must not be mistaken
    // for the default.
    const std::string unbalanced = std::string(100000, '(') + "1";
    EXPECT_EQ(mysqlDefault(unbalanced, " int(11)", false).kind, Kind::NotCarried);
    // 70000 characters exceed the 65535 bytes a TEXT column holds but are well within MEDIUMTEXT,
    // so the same literal is refused on the first and carried on the second.
    const std::string longText = "'" + std::string(70000, 'x') + "'";
    EXPECT_EQ(mysqlDefault(longText, " text", false).kind, Kind::NotCarried);
    EXPECT_EQ(mysqlDefault(longText, " mediumtext", false).kind, Kind::Carried);
}

}  // namespace
}  // namespace qm::engine
