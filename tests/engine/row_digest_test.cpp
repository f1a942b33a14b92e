// The canonical form of values for verification: what the copy sends and what MySQL gives
// back are equal exactly when the stored value is the one sent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/row_digest.h"

namespace qm::test {
namespace {

using db::Value;

// Sets the type and its name and leaves the rest of the Column at its defaults. The name counts as
// well as the type: FLOAT and DOUBLE share ColumnType::Float, CHAR and VARCHAR share
// ColumnType::Text, and the cases below expect different results within each pair.
db::Column column(db::ColumnType type, std::string typeName) {
    db::Column c;
    c.type = type;
    c.typeName = std::move(typeName);
    return c;
}

TEST(Canonical, EqualValuesAreEqualAndOthersAreNot) {
    const db::Column decimal = column(db::ColumnType::Decimal, "DECIMAL");
    const db::Column integer = column(db::ColumnType::Integer, "BIGINT");
    const db::Column dbl = column(db::ColumnType::Float, "DOUBLE");
    // A FLOAT holds 24 significant bits, so 16777217, which is 2^24 + 1, rounds to 16777216 and
    // must equal it. 16777200, the same number cut to six digits, must not.
    const db::Column flt = column(db::ColumnType::Float, "FLOAT");
    const db::Column datetime = column(db::ColumnType::DateTime, "DATETIME");
    // A date-time at midnight and the bare date are the same value in this column.
    const db::Column date = column(db::ColumnType::Date, "DATE");
    const db::Column text = column(db::ColumnType::Text, "VARCHAR");
    // Trailing blanks carry no meaning in a CHAR: "ab  " equals "ab" here and differs from it
    // under the VARCHAR above.
    const db::Column fixed = column(db::ColumnType::Text, "CHAR");
    // The blob values are built with an explicit length of 2. From the literal alone a std::string
    // would stop at the leading zero byte, and both sides would come out empty and equal.
    const db::Column bytes = column(db::ColumnType::Binary, "BLOB");
    struct Case {
        Value sent;
        Value stored;
        // A reference to one of the columns above, which therefore have to outlive the array.
        const db::Column& column;
        bool equal;
    };
    // In each row both values are put in canonical form for the same column. 1E+3 and 1000 must
    // meet there, while 15 and 1.5 must not: their digits are the same, so the place of the point
    // has to be part of the form.
    const Case cases[] = {
        {Value::decimal("1.5"), Value::decimal("1.50"), decimal, true},
        {Value::decimal("-.05"), Value::decimal("-0.05"), decimal, true},
        {Value::decimal("1E+3"), Value::decimal("1000"), decimal, true},
        {Value::decimal("-0"), Value::decimal("0.00"), decimal, true},
        {Value::decimal("1.5"), Value::decimal("1.51"), decimal, false},
        {Value::decimal("15"), Value::decimal("1.5"), decimal, false},
        {Value::decimal("12345678901"), Value::integer(12345678901), integer, true},
        {Value::real(3.25), Value::text("3.25"), dbl, true},
        {Value::real(0.1), Value::text("0.1"), flt, true},  // the float nearest to 0.1
        {Value::real(0.1), Value::text("0.10000001"), dbl, false},
        // A FLOAT column as read back whole (its value as a double): the float nearest to
        // the value sent, and nothing else, is equal.
        {Value::real(0.1), Value::real(0.10000000149011612), flt, true},
        {Value::real(0.1), Value::real(0.10000000894069672), flt, false},  // the next float
        {Value::decimal("16777217"), Value::real(16777216), flt, true},
        {Value::decimal("16777216"), Value::real(16777200), flt, false},
        {Value::decimal("123456.789"), Value::real(123456.7890625), flt, true},
        {Value::decimal("123456.789"), Value::real(123457), flt, false},
        {Value::decimal("-0"), Value::real(0), flt, true},
        {Value::real(-2.2250738585072014e-308), Value::real(-2.2250738585072014e-308), dbl, true},
        {Value::real(-2.2250738585072014e-308), Value::real(-2.225073858507201e-308), dbl, false},
        {Value::text(" +1.5 "), Value::real(1.5), dbl, true},  // as the server reads it
        {Value::text("0x10"), Value::real(16), dbl, false},    // no hexadecimal
        // No value that is not a finite number equals a number; MySQL holds no other.
        {Value::real(std::nan("")), Value::real(0), dbl, false},
        {Value::text("NaN"), Value::real(0), flt, false},
        {Value::real(INFINITY), Value::real(1.7976931348623157e308), dbl, false},
        {Value::decimal("3.5e38"), Value::real(3.4028234663852886e38), flt, false},  // inf
        {Value::text("abc"), Value::real(0), flt, false},
        {Value::dateTime("2024-03-01 12:34:56"), Value::dateTime("2024-03-01 12:34:56.000000"),
         datetime, true},
        {Value::dateTime("2024-03-01 12:34:56.5"), Value::dateTime("2024-03-01 12:34:56.500"),
         datetime, true},
        {Value::dateTime("2024-03-01 12:34:56"), Value::dateTime("2024-03-01 12:34:57"), datetime,
         false},
        {Value::dateTime("2024-03-01 00:00:00"), Value::dateTime("2024-03-01"), date, true},
        {Value::text("ab  "), Value::text("ab"), fixed, true},
        {Value::text("ab  "), Value::text("ab"), text, false},
        {Value::text(""), Value(), text, false},
        {Value(), Value(), text, true},
        {Value::bytes(std::string("\x00\xff", 2)), Value::bytes(std::string("\x00\xff", 2)), bytes,
         true},
        {Value::bytes(std::string("\x00\xff", 2)), Value::bytes(std::string("\x00\xfe", 2)), bytes,
         false},
    };
    for (const Case& c : cases) {
        // The rows share one expectation, so the trace is what tells which pair failed.
        SCOPED_TRACE(c.sent.toText() + " / " + c.stored.toText());
        // The result of the comparison is itself compared with the flag. A row marked false thus
        // fails when the two forms coincide, which catches a form that drops too much.
        EXPECT_EQ(engine::canonical(c.sent, c.column) == engine::canonical(c.stored, c.column),
                  c.equal);
    }
}

TEST(Canonical, NumbersOrderByValueAndReadBack) {
    const db::Column decimal = column(db::ColumnType::Decimal, "DECIMAL");
    // Gives a result below zero when a sorts before b, zero when they are equal, above zero
    // otherwise. The checks look at the sign and not at the size of the result.
    auto cmp = [&](const char* a, const char* b) {
        return engine::compareCanonical(engine::canonical(Value::decimal(a), decimal),
                                        engine::canonical(Value::decimal(b), decimal), decimal);
    };
    // As plain text "9" would sort after "10"; the order has to come from the value.
    EXPECT_LT(cmp("9", "10"), 0);
    EXPECT_LT(cmp("-10", "-9"), 0);
    // Both numbers have 5 as their one significant digit, so the zero after the point alone
    // decides.
    EXPECT_LT(cmp("0.05", "0.5"), 0);
    EXPECT_EQ(cmp("2.50", "2.5"), 0);
    EXPECT_GT(cmp("0", "-1"), 0);
    // NULL sorts before a number, even a negative one.
    EXPECT_LT(engine::compareCanonical(engine::canonical(Value(), decimal),
                                       engine::canonical(Value::decimal("-5"), decimal), decimal),
              0);
    // Read back, the text gains the zero before the point and loses the one at the end.
    EXPECT_EQ(engine::canonicalText(engine::canonical(Value::decimal("-.050"), decimal), decimal),
              "-0.05");
    // The exponent is written out: 1.2 with its point moved three places gives 1200.
    EXPECT_EQ(engine::canonicalText(engine::canonical(Value::decimal("1.2E+3"), decimal), decimal),
              "1200");
}

// Floating-point keys order as the servers sort them, and show as numbers; what is no
// finite number shows for what it is.
TEST(Canonical, FloatingPointValuesOrderAndShow) {
    const db::Column dbl = column(db::ColumnType::Float, "DOUBLE");
    const db::Column flt = column(db::ColumnType::Float, "FLOAT");
    // Strictly ascending: NULL, minus infinity, the finite numbers, infinity, NaN, then text that
    // is no number. Reals, decimals and texts are mixed so that the order must follow the value
    // and not the kind of Value that holds it.
    const std::vector<Value> ascending = {
        Value(),
        Value::text("-Infinity"),
        Value::real(-1e300),
        Value::decimal("-1"),
        Value::real(0),
        Value::text("1e-300"),
        Value::real(2.5),
        Value::real(1e300),
        Value::real(INFINITY),
        Value::real(std::nan("")),
        Value::text("abc"),
    };
    // Eleven entries make ten neighbouring pairs.
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(ascending[i].toText() + " < " + ascending[i + 1].toText());
        EXPECT_LT(engine::compareCanonical(engine::canonical(ascending[i], dbl),
                                           engine::canonical(ascending[i + 1], dbl), dbl),
                  0);
        // The swapped pair must give the opposite sign. A comparison that answered "less" for
        // whatever it cannot order, such as NaN, would pass the first check but not this one.
        EXPECT_GT(engine::compareCanonical(engine::canonical(ascending[i + 1], dbl),
                                           engine::canonical(ascending[i], dbl), dbl),
                  0);
    }
    auto shown = [](const Value& v, const db::Column& c) {
        return engine::canonicalText(engine::canonical(v, c), c);
    };
    // This is the float next above the one nearest to 0.1. It needs eight digits to be told from
    // its neighbour, which the next line expects as plain "0.1".
    EXPECT_EQ(shown(Value::real(0.10000000894069672), flt), "0.10000001");
    EXPECT_EQ(shown(Value::decimal("0.1"), flt), "0.1");
    EXPECT_EQ(shown(Value::real(16777216), flt), "16777216");
    // All 17 digits are needed, because 0.3 names a different double.
    EXPECT_EQ(shown(Value::real(0.30000000000000004), dbl), "0.30000000000000004");
    EXPECT_EQ(shown(Value::real(std::nan("")), dbl), "NaN");
    // A FLOAT ends near 3.4e38, so -1e39 has no finite float and becomes minus infinity.
    EXPECT_EQ(shown(Value::decimal("-1e39"), flt), "-Infinity");
    // The quotes mark a text that could not be read as a number, unlike the bare NaN above.
    EXPECT_EQ(shown(Value::text("abc"), dbl), "'abc'");
}

// The digest of a table does not depend on the order of its rows, and tells a change.
TEST(RowDigest, IgnoresOrderAndTellsAChange) {
    engine::RowDigest a, b, c;
    for (const char* row : {"one", "two", "three"})
        a.add(row);
    for (const char* row : {"three", "one", "two"})
        b.add(row);
    // One letter differs, and in its case only, so a digest that folded case would miss the
    // change.
    for (const char* row : {"three", "one", "twO"})
        c.add(row);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    // Repeated rows have to count. A digest built on the set of distinct rows would make these two
    // equal.
    engine::RowDigest twice;
    twice.add("one");
    twice.add("one");
    engine::RowDigest once;
    once.add("one");
    EXPECT_FALSE(twice == once);
}

}  // namespace
}  // namespace qm::test
