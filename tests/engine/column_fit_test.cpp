// The pre-flight check of one column: whether its values go into the MySQL type, the first
// that does not and why, and a type that would hold them all.
#include "engine/check/column_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/schema/mysql_column_type.h"
#include "platform/error.h"

namespace qm::engine {
namespace {

using db::Value;

Value I(int64_t v) {
    return Value::integer(v);
}
// The digits travel as text, so a number beyond 64 bits or a form such as "1.5e1" reaches the
// check exactly as written.
Value N(std::string digits) {
    return Value::decimal(std::move(digits));
}
Value R(double v) {
    return Value::real(v);
}
// The bytes are not checked here, which lets cases pass in broken UTF-8 on purpose.
Value T(std::string utf8) {
    return Value::text(std::move(utf8));
}
Value B(std::string raw) {
    return Value::bytes(std::move(raw));
}
Value DT(std::string text) {
    return Value::dateTime(std::move(text));
}
// Repeats a piece of several bytes, which the fill constructor of std::string cannot do:
// times(200, "é") is 200 characters in 400 bytes.
std::string times(size_t n, std::string_view s) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// targetTypeOf tidies the text (outer blanks gone, lower case, "charset" written out as "character
// set") and also takes it apart. Synonyms end in one name: bool is tinyint, numeric is decimal,
// real is double. The collation alone is enough to know the character set, so utf8mb4_bin gives
// utf8mb4.
TEST(ColumnFitTest, ReadsTheTypeText) {
    // In the expected values -1 means that the type has no such number. The 22 of bigint(22) is
    // only a display width and is dropped from the parsed fields. Defaults are filled in: a bare
    // decimal is (10,0) and a bare char or binary has length 1. The number in float(p) only
    // chooses the storage, so float(24) stays a float and float(30) becomes a double, while
    // float(7,3) keeps both its numbers.
    struct Case {
        const char* text;
        TargetType expected;
    };
    // {text, name, length, precision, scale, fsp, unsigned, charset, collation}
    const Case cases[] = {
        {" bigint(22)", {"bigint(22)", "bigint", -1, -1, -1, 0, false, "", ""}},
        {"int(10) unsigned", {"int(10) unsigned", "int", -1, -1, -1, 0, true, "", ""}},
        {"integer", {"integer", "int", -1, -1, -1, 0, false, "", ""}},
        {"BOOL", {"bool", "tinyint", -1, -1, -1, 0, false, "", ""}},
        {" decimal(20,4)", {"decimal(20,4)", "decimal", -1, 20, 4, 0, false, "", ""}},
        {"decimal", {"decimal", "decimal", -1, 10, 0, 0, false, "", ""}},
        {"numeric(12)", {"numeric(12)", "decimal", -1, 12, 0, 0, false, "", ""}},
        {"float(30)", {"float(30)", "double", -1, -1, -1, 0, false, "", ""}},
        {"float(24)", {"float(24)", "float", -1, -1, -1, 0, false, "", ""}},
        {"float(7,3) unsigned", {"float(7,3) unsigned", "float", -1, 7, 3, 0, true, "", ""}},
        {"double precision(16,4)",
         {"double precision(16,4)", "double", -1, 16, 4, 0, false, "", ""}},
        {"real", {"real", "double", -1, -1, -1, 0, false, "", ""}},
        {"  LONGTEXT", {"longtext", "longtext", -1, -1, -1, 0, false, "", ""}},
        {"text(100)", {"text(100)", "text", 100, -1, -1, 0, false, "", ""}},
        {"char", {"char", "char", 1, -1, -1, 0, false, "", ""}},
        {"binary", {"binary", "binary", 1, -1, -1, 0, false, "", ""}},
        {"varchar(30) character set latin1",
         {"varchar(30) character set latin1", "varchar", 30, -1, -1, 0, false, "latin1", ""}},
        {"VARCHAR(10) COLLATE utf8mb4_bin",
         {"varchar(10) collate utf8mb4_bin", "varchar", 10, -1, -1, 0, false, "utf8mb4",
          "utf8mb4_bin"}},
        {"char(3) charset binary",
         {"char(3) character set binary", "char", 3, -1, -1, 0, false, "binary", ""}},
        {" DATETIME(6)", {"datetime(6)", "datetime", -1, -1, -1, 6, false, "", ""}},
        {"timestamp", {"timestamp", "timestamp", -1, -1, -1, 0, false, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TargetType t = targetTypeOf(c.text);
        const TargetType& e = c.expected;
        // Compared field by field, so that a failure names the part that was read wrongly.
        EXPECT_EQ(t.text, e.text);
        EXPECT_EQ(t.name, e.name);
        EXPECT_EQ(t.length, e.length);
        EXPECT_EQ(t.precision, e.precision);
        EXPECT_EQ(t.scale, e.scale);
        EXPECT_EQ(t.fsp, e.fsp);
        EXPECT_EQ(t.isUnsigned, e.isUnsigned);
        EXPECT_EQ(t.charset, e.charset);
        EXPECT_EQ(t.collation, e.collation);
    }
    // What is no type, the type map's NUMBER with a negative scale among them.
    for (const char* bad : {"", "   ", " decimal(5,-2)", "int not null", "varchar", "nonsense"}) {
        SCOPED_TRACE(bad);
        // A varchar without a length is refused although a bare char is taken, because MySQL has
        // no default length for varchar.
        EXPECT_THROW(targetTypeOf(bad), Error);
    }
}

// One column of values held against one type. The defaults describe the common case of a single
// value that does not fit, so longer lists set `first` and `count` themselves. When `reason` is
// null neither of the two is looked at.
struct FitCase {
    const char* type;
    std::vector<Value> values;
    // Only a part, so a case can pin down the words that matter without repeating the whole
    // sentence.
    const char* reason;      // a part of the first misfit's reason; nullptr: every value fits
    const char* suggestion;  // nullptr: none
    size_t first = 0;        // the index of the first value that does not fit
    long long count = 1;     // how many do not
    // The character set that applies when the type names none. Left empty, the messages count in
    // utf8mb4.
    const char* tableCharset = "";
};

// A suggestion must hold all the values, not just the first misfit, and must not lose room the
// type had. So bigint with 12.34 gives decimal(21,2), the 19 digits of a bigint plus 2 decimals.
// decimal(10,2) has 8 digits before the point: 12.345 makes it decimal(11,3), 8 plus 3, and
// 123456789 makes it decimal(11,2), 9 plus 2. No suggestion is expected where no type would do, as
// with 1e400 or a date before the year 1000. Nulls fit everywhere and are not counted.
std::vector<FitCase> fitCases() {
    // 1,048,576 bytes: too long for a text with its 65535, but within a mediumtext.
    const std::string mega(1 << 20, 'a');
    // The limits are probed from both sides. "héllo" fits varchar(5), being five characters in six
    // bytes, while 200 "é" take 400 bytes in utf8mb4, too many for a tinytext, and only 200 in
    // latin1. MySQL's latin1 has the euro sign at byte 0x80, so U+0080 finds no place there
    // although U+0081 does. A long number is judged by its value: 100,000 zeros followed by a 1
    // fit an int, and "1e4" fits a smallint where "1E5" does not.
    return {
        // Whole numbers: fractions, ranges, signs, number forms.
        {"bigint(22)",
         {I(7), N("12.34"), N("-3.5"), Value()},
         "12.34 has a fraction; bigint(22) keeps whole numbers",
         "decimal(21,2)",
         1,
         2},
        {" int(11)",
         {N("2147483647"), N("-2147483648"), I(0), N("-0"), N("+12"), N(" 7 ")},
         nullptr,
         nullptr},
        {"int(11)",
         {N("2147483648")},
         "2147483648 is outside the range of int(11), -2147483648 to 2147483647",
         "bigint"},
        {"int(10) unsigned",
         {I(4294967295), I(-1)},
         "-1 is outside the range of int(10) unsigned, 0 to 4294967295",
         "bigint",
         1},
        {"tinyint unsigned", {I(0), I(255), Value()}, nullptr, nullptr},
        {"tinyint",
         {I(-128), I(127), I(128), I(-129)},
         "128 is outside the range of tinyint,",
         "bigint",
         2,
         2},
        {"bool", {I(1), I(200)}, "outside the range of bool, -128 to 127", "bigint", 1},
        {"bigint",
         {N("9223372036854775808")},
         "-9223372036854775808 to 9223372036854775807",
         "bigint unsigned"},
        {"bigint", {N("18446744073709551616")}, "is outside", "decimal(20,0)"},
        {"bigint unsigned",
         {N("-9223372036854775809")},
         "0 to 18446744073709551615",
         "decimal(20,0)"},
        {"smallint", {N("1e4"), N("1.5e1"), N("150E-1"), N("1E5")}, "1E5 is outside", "bigint", 3},
        {"smallint", {N(".5")}, ".5 has a fraction", "decimal(6,1)"},
        {"int", {N("1e400")}, "1e400 is outside", nullptr},
        {"int", {R(1e300)}, "1e+300 is outside", "double"},
        {"bigint", {N(std::string(100000, '9'))}, "999... is outside", nullptr},
        {"int", {N(std::string(100000, '0') + "1")}, nullptr, nullptr},
        {"int", {N("1e-33")}, "has a fraction", nullptr},
        {"int", {T("abc"), T("")}, "'abc' is not a number", "varchar(20)", 0, 2},
        {"int", {T("")}, "an empty text is not a number", "varchar(20)"},
        {"int", {DT("2024-01-15 10:30:00")}, "is not a number", "varchar(20)"},
        {"int", {R(-INFINITY)}, "-inf: MySQL numbers have no NaN or infinity", "varchar(20)"},
        {"double",
         {R(1.5), R(NAN), R(INFINITY)},
         "nan: MySQL numbers have no NaN or infinity; only a character column such as "
         "varchar(20) keeps it",
         "varchar(20)",
         1,
         2},
        {"decimal(10,2)", {T("-Infinity"), T("Inf"), T(" NaN")}, "no NaN", "varchar(20)", 0, 3},
        // Decimals: the copy refuses a value it would round.
        {" decimal(10,2)",
         {N("12.340"), N("1.5E-1"), N("-99999999.99"), N("12.345")},
         "12.345 has 3 decimals; decimal(10,2) keeps 2",
         "decimal(11,3)",
         3},
        {"decimal(10,2)",
         {N("123456789")},
         "123456789 has 9 digits before the point; decimal(10,2) keeps 8",
         "decimal(11,2)"},
        {"numeric",
         {N("12345678901")},
         "11 digits before the point; numeric keeps 10",
         "decimal(11,0)"},
        {"decimal(65,30)", {N("1e36")}, "1e36 has 37 digits before the point", nullptr},
        {"decimal(5,2) unsigned", {N("-1"), N("-0")}, "-1 is negative", "decimal(5,2)"},
        // Floating point: ranges, fixed decimals; nothing below the smallest double refused.
        {"float", {N("3.4e38"), N("1e39")}, "1e39 is beyond the range of float", "double", 1},
        {"double", {N("1e309")}, "beyond the range of double", nullptr},
        {"float(7,3)", {N("1.2345")}, "1.2345 has 4 decimals; float(7,3) keeps 3", "double"},
        {"double", {N("1e-400"), R(1e-300), N("-1.7976931348623157e308")}, nullptr, nullptr},
        // Texts: characters for char and varchar, bytes for the text types.
        {" varchar(5)",
         {T("héllo"), T(""), T("héllo!")},
         "6 characters; varchar(5) holds at most 5",
         "varchar(6)",
         2},
        {"varchar(10)", {T(std::string(5000, 'x'))}, "5000 characters", "text"},
        {"char(3)", {T(""), T("abcd")}, "4 characters; char(3) holds at most 3", "varchar(4)", 1},
        {"tinytext",
         {T(std::string(256, 'a'))},
         "256 bytes in utf8mb4; tinytext holds at most 255 bytes",
         "text"},
        {"tinytext", {T(times(200, "é"))}, nullptr, nullptr, 0, 0, "latin1"},
        {"tinytext", {T(times(200, "é"))}, "400 bytes in utf8mb4", "text"},
        {"text(10) character set latin1",
         {T(std::string(256, 'a'))},
         "256 bytes in latin1; text(10) character set latin1 (a tinytext) holds at most 255",
         "text character set latin1"},
        {" text", {T(mega)}, "1048576 bytes in utf8mb4; text holds at most 65535", "mediumtext"},
        {"  LONGTEXT", {T(mega), T("")}, nullptr, nullptr},
        {"varchar(5)", {T("a\nb\x01")}, nullptr, nullptr},
        {"varchar(20)",
         {T("NaN"), R(NAN), R(-INFINITY), I(-9223372036854775807)},
         nullptr,
         nullptr},
        {"varchar(20)", {R(-2.2250738585072014e-308)}, "24 characters", "varchar(24)"},
        // Character sets.
        {"varchar(30) character set latin1", {T("café €‚ž"), T("\xC2\x81")}, nullptr, nullptr},
        {"varchar(30) character set latin1",
         {T("Ā")},
         "'Ā' (U+0100) is not in character set latin1",
         "varchar(30) character set utf8mb4"},
        {"varchar(30) character set latin1",
         {T("\xC2\x80")},
         "(U+0080)",
         "varchar(30) character set utf8mb4"},
        {"varchar(10) character set ascii",
         {T("abc"), T("é")},
         "(U+00E9)",
         "varchar(10) character set utf8mb4",
         1},
        {"varchar(10) character set utf8",
         {T("€"), T("😀")},
         "'😀' (U+1F600) is not in character set utf8",
         "varchar(10) character set utf8mb4",
         1},
        {"varchar(10) character set utf8mb4", {T("😀")}, nullptr, nullptr},
        {"varchar(10)",
         {T("Ω")},
         "not in character set latin1",
         "varchar(10) character set utf8mb4",
         0,
         1,
         "latin1"},
        {"varchar(10) collate latin1_bin",
         {T("Ω")},
         "not in character set latin1",
         "varchar(10) character set utf8mb4"},
        {"tinytext character set latin1",
         {T(times(200, "é")), T("Ω")},
         "(U+03A9)",
         "text character set utf8mb4",
         1},
        {"varchar(4) character set binary",
         {T("😀"), T("éé!")},
         "5 bytes; varchar(4) character set binary holds at most 4",
         "varchar(5) character set binary",
         1},
        {"varchar(10) character set cp1251",
         {T("abc"), T("Ж")},
         "cannot tell whether 'Ж' (U+0416) is in character set cp1251",
         "varchar(10) character set utf8mb4",
         1},
        {"varchar(10)",
         {T("ab\xFF\xFE"
            "c")},
         "2 bytes that are not UTF-8 (the first at offset 2)",
         nullptr},
        {"longtext", {T("\xC3")}, "not UTF-8", nullptr},
        {"text", {T(std::string(1 << 20, '\xFF'))}, "1048576 bytes that are not UTF-8", nullptr},
        // Dates: MySQL's range, valid dates, what a timestamp holds.
        {" DATETIME",
         {DT("2024-01-15 10:30:00"), DT("1000-01-01 00:00:00"), DT("9999-12-31 23:59:59"),
          DT("2024-02-29"), DT("2000-02-29"), DT("2024-01-15 10:30:00.000000"),
          T("2024-01-15T10:30:00"), T("2024-01-15 10:30")},
         nullptr,
         nullptr},
        {" DATETIME",
         {DT("-4712-01-01 00:00:00")},
         "-4712-01-01 00:00:00 is outside the range of datetime; MySQL's DATETIME holds years "
         "1000 to 9999",
         nullptr},
        {"datetime(6)",
         {DT("2024-01-15 10:30:00.5"), DT("0000-00-00")},
         "0000-00-00 is outside",
         nullptr,
         1},
        {"date",
         {DT("0999-12-31 23:59:59"), DT("10000-01-01 00:00:00")},
         "MySQL's DATE holds years 1000 to 9999",
         nullptr,
         0,
         2},
        {"datetime",
         {DT("garbage"), DT(""), DT("2024-01-15 10:30:00.x"), I(20240115)},
         "'garbage' is not a date and time",
         nullptr,
         0,
         4},
        {"datetime",
         {DT("2023-02-29 00:00:00"), DT("1900-02-29"), DT("2024-04-31"), DT("2024-13-01"),
          DT("2024-01-15 24:00:00"), DT("2024-01-15 10:60:00"), DT("2024-01-15 10:00:60")},
         "2023-02-29 00:00:00 is not a valid date and time",
         nullptr,
         0,
         7},
        {"timestamp",
         {DT("1970-01-01 00:00:01"), DT("2038-01-19 03:14:07"), DT("1970-01-01 00:00:00"),
          DT("2038-01-19 03:14:08")},
         "1970-01-01 00:00:00 is outside the range of TIMESTAMP, 1970-01-01 00:00:01 to "
         "2038-01-19 03:14:07",
         "datetime",
         2,
         2},
        {"timestamp(3)", {DT("1969-07-20 20:17:40.5555")}, "TIMESTAMP", "datetime(4)"},
        // Fractions of a second: the copy drops only zeros.
        {" DATETIME",
         {DT("2024-01-15 10:30:00.5")},
         "has 1 digit of a second's fraction; datetime keeps none",
         "datetime(1)"},
        {"datetime(3)",
         {DT("2024-01-15 10:30:00.120"), DT("2024-01-15 10:30:00.123456")},
         "datetime(3) keeps 3",
         "datetime(6)",
         1},
        {" DATETIME(6)",
         {DT("2024-01-15 10:30:00.1234560"), DT("2024-01-15 10:30:00.1234567")},
         "has 7 digits of a second's fraction; MySQL keeps at most 6",
         nullptr,
         1},
        {"timestamp", {DT("2024-01-15 10:30:00.5")}, "timestamp keeps none", "timestamp(1)"},
        {"date",
         {DT("2024-01-15 00:00:00"), DT("2024-01-15"), DT("2024-01-15 10:30:00.25")},
         "has a time of day; date keeps only the date",
         "datetime(2)",
         2},
        // Bytes.
        {" tinyblob", {B(std::string(255, 'x')), B("")}, nullptr, nullptr},
        {" tinyblob", {B(std::string(256, '\0'))}, "256 bytes; tinyblob holds at most 255", "blob"},
        {"blob(255)",
         {B(std::string(256, 'x'))},
         "blob(255) (a tinyblob) holds at most 255",
         "blob"},
        {"blob", {B(std::string(65536, 'x'))}, "65536 bytes", "mediumblob"},
        {"binary(4)",
         {B("1234"), B("12345")},
         "5 bytes; binary(4) holds at most 4",
         "varbinary(5)",
         1},
        {"varbinary(4000)", {B(std::string(5000, 'x'))}, "5000 bytes", "blob"},
        {"varbinary(3)", {T("é!"), T("\xFF\xFE\xFD")}, nullptr, nullptr},
        {" longblob", {B(mega)}, nullptr, nullptr},
        // Types the check does not look into.
        {"json", {T("x")}, nullptr, nullptr},
        {"year", {I(1)}, nullptr, nullptr},
    };
}

// Feeds a case's values to a new ColumnFit in order. The type is a parameter of its own, apart
// from c.type, so that the same values can be run a second time against the type that was
// suggested. `keysAsked` may be null when the caller does not count.
ColumnFit fitOf(const std::string& type, const FitCase& c, int* keysAsked = nullptr) {
    ColumnFit fit(targetTypeOf(type), c.tableCharset);
    for (size_t i = 0; i < c.values.size(); ++i) {
        // The row's key is passed as a function and built only if the check asks for it, so rows
        // that fit cost no key. The index is captured by copy, which ties each key to its own row.
        fit.add(c.values[i], [&, i] {
            if (keysAsked)
                ++*keysAsked;
            return "row " + std::to_string(i);
        });
    }
    return fit;
}

// Runs each case twice when a type is suggested: first against the case's type, to compare the
// verdict, then against the suggestion, to see that it really holds the same values.
TEST(ColumnFitTest, TellsWhichValuesFitAndWhatWouldHoldThem) {
    for (const FitCase& c : fitCases()) {
        // The trace gives the type and the number of values, not the values, since some of them
        // are a megabyte long.
        SCOPED_TRACE(std::string(c.type) + " (" + std::to_string(c.values.size()) + " values)");
        int keysAsked = 0;
        const ColumnFit fit = fitOf(c.type, c, &keysAsked);
        const std::optional<ColumnFit::Misfit> misfit = fit.firstMisfit();
        const std::optional<std::string> suggestion = fit.suggestedType();
        // Without a reason all values must fit, and then nothing else may be reported: no misfit,
        // no suggestion, no explanation for a missing one, and no key asked for.
        if (!c.reason) {
            EXPECT_TRUE(fit.fits());
            EXPECT_FALSE(misfit) << misfit->reason;
            EXPECT_FALSE(suggestion);
            EXPECT_EQ(fit.noTypeReason(), "");
            EXPECT_EQ(keysAsked, 0);
            continue;
        }
        EXPECT_FALSE(fit.fits());
        // One key, however many values fail: only the first misfit is reported with its row, and
        // the later ones are just counted.
        EXPECT_EQ(keysAsked, 1);
        ASSERT_TRUE(misfit);
        // fitOf numbers the rows from 0, so the key carries the index in the case's list. For
        // bigint(22) with 7, 12.34, -3.5 and a null it is "row 1", and the count is 2.
        EXPECT_EQ(misfit->rowKey, "row " + std::to_string(c.first));
        EXPECT_NE(misfit->reason.find(c.reason), std::string::npos) << misfit->reason;
        EXPECT_EQ(misfit->count, c.count);
        // The quoted value is cut after 60 characters; each takes up to 4 bytes and the "..." adds
        // 3.
        EXPECT_LE(misfit->value.size(), 4u * 60 + 3);
        // With no type to suggest, noTypeReason() has to say why. With one it stays empty, so a
        // caller finds exactly one of the two filled for a column that does not fit.
        if (!c.suggestion) {
            EXPECT_FALSE(suggestion) << *suggestion;
            EXPECT_NE(fit.noTypeReason(), "");
            continue;
        }
        ASSERT_TRUE(suggestion);
        EXPECT_EQ(*suggestion, c.suggestion);
        EXPECT_EQ(fit.noTypeReason(), "");
        // The suggestion is a type the settings file takes, and it holds every value.
        EXPECT_EQ(parseMySqlColumnType(*suggestion).text, *suggestion);
        // Uses the case's table character set again. That matters for a suggestion that names
        // none, such as a plain "text", whose size in bytes depends on it.
        const ColumnFit again = fitOf(*suggestion, c);
        EXPECT_TRUE(again.fits()) << again.firstMisfit()->reason;
    }
}

// Three ways of quoting a value: a long text is cut, bytes are shown in hexadecimal, and what
// cannot be printed is escaped. The quote goes into messages, so it must stay short and readable
// whatever the column holds.
TEST(ColumnFitTest, QuotesTheFirstValueShortAndReadable) {
    ColumnFit fit(targetTypeOf("int"), "");
    // A null key function is allowed and leaves rowKey empty. The bad byte at the very end lies
    // beyond the cut, so it does not show in the quote.
    fit.add(T(std::string(1000, 'x') + "\xFF"), nullptr);
    // The second value raises the count to 2 but does not replace the first, and its key function
    // is not called.
    fit.add(T("second"), [] { return std::string("not asked"); });
    ASSERT_TRUE(fit.firstMisfit());
    EXPECT_EQ(fit.firstMisfit()->rowKey, "");
    EXPECT_EQ(fit.firstMisfit()->value, std::string(60, 'x') + "...");
    EXPECT_EQ(fit.firstMisfit()->count, 2);

    ColumnFit bytes(targetTypeOf("binary(1)"), "");
    // The length 2 is given because the literal starts with a zero byte and would otherwise be
    // read as empty.
    bytes.add(B(std::string("\x00\xFF", 2) + std::string(40, 'a')), nullptr);
    // The limit counts hexadecimal digits here: 00ff is 4 of them and 28 times "61" another 56,
    // together 60. That shows 30 of the 42 bytes, followed by the dots.
    EXPECT_EQ(bytes.firstMisfit()->value, "0x00ff" + times(28, "61") + "...");

    ColumnFit text(targetTypeOf("varchar(1) character set ascii"), "");
    text.add(T("\x01\xC3\xA9\xFF"), nullptr);
    // The control character and the broken byte are written as \x and two digits, while "é" stays
    // as it is, although the column's ascii could not hold it.
    EXPECT_EQ(text.firstMisfit()->value, "\\x01é\\xff");
}

// A column read in parts (a big table's ranges on several jobs) and merged in their order
// says what one pass over the same values in that order says.
TEST(ColumnFitTest, PartsMergedInOrderSayWhatOnePassSays) {
    struct Case {
        const char* type;
        std::vector<Value> values;
        const char* charset;
    };
    // The values are chosen so that parts see different troubles. In decimal(5,2), 123.456 has too
    // many decimals and 1234.5 too many digits before the point; cut between them, neither part
    // alone knows the type that holds both, and the merge has to combine the two needs. The int
    // case has no misfit at all, so a merge must not invent one.
    const std::vector<Case> cases = {
        {" bigint(22)", {I(1), N("12.34"), I(3), N("-0.5"), N("99999999999999999999")}, ""},
        {"decimal(5,2)", {N("1.25"), N("123.456"), N("1234.5"), N("7")}, ""},
        {"varchar(3)", {T("ab"), T("abcd"), T("\xE6\x97\xA5\xE6\x9C\xAC"), T("abcdefg")}, "latin1"},
        {"datetime",
         {DT("2024-01-01 10:00:00"), DT("2024-01-01 10:00:00.5"), DT("0999-01-01 00:00:00"),
          DT("2024-01-01 10:00:00.123")},
         ""},
        {"double", {R(1.5), T("NaN"), R(2.5), T("-Inf")}, ""},
        {"int", {I(1), I(2), I(3)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The cut runs from 0 to the full size, both included, so the first part is empty once and
        // the second part is empty once. Merging with an empty part must change nothing.
        for (size_t cut = 0; cut <= c.values.size(); ++cut) {
            ColumnFit whole(targetTypeOf(c.type), c.charset);
            ColumnFit first(targetTypeOf(c.type), c.charset);
            ColumnFit second(targetTypeOf(c.type), c.charset);
            // Each value goes to `whole` and to exactly one of the parts, with the same key, so
            // any difference in the end comes from the merge.
            for (size_t i = 0; i < c.values.size(); ++i) {
                const auto key = [i] { return "row " + std::to_string(i + 1); };
                whole.add(c.values[i], key);
                (i < cut ? first : second).add(c.values[i], key);
            }
            // The later part is merged into the earlier one, never the other way round, because
            // the first misfit must be the one that comes first in the column. If the earlier part
            // has none, the later part's misfit takes its place.
            first.merge(second);
            EXPECT_EQ(first.fits(), whole.fits());
            // Both sides are optional, so this also compares the cases without a suggestion, such
            // as the datetime column with a year below 1000.
            EXPECT_EQ(first.suggestedType(), whole.suggestedType()) << "cut at " << cut;
            EXPECT_EQ(first.noTypeReason(), whole.noTypeReason());
            const auto a = first.firstMisfit();
            const auto b = whole.firstMisfit();
            // An ASSERT, because the comparisons below dereference both misfits after testing only
            // one.
            ASSERT_EQ(a.has_value(), b.has_value());
            if (a) {
                EXPECT_EQ(a->rowKey, b->rowKey);
                EXPECT_EQ(a->value, b->value);
                EXPECT_EQ(a->reason, b->reason);
                // The counts of the parts add up. The datetime case cut at 2 has one misfit in the
                // first part (.5) and two in the second (the year 0999 and .123), which makes the
                // 3 of a single pass.
                EXPECT_EQ(a->count, b->count);
            }
        }
    }
}

}  // namespace
}  // namespace qm::engine
