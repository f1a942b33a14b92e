/*
 * Checks the last test a value passes before it goes into a MySQL column: whether the column would
 * silently round it. neededDecimals counts the decimals a number text really uses, and fitToColumn
 * holds a value against a column's type and scale, returning the refusal's text or nothing when
 * the value may go in. fitToColumn takes the value by reference: in these cases it shortens the
 * zeros of a date's fraction and leaves other values as they were. Most tests are tables of cases,
 * run in a loop that names the failing case.
 */
#include "db/value_fit.h"

#include <gtest/gtest.h>

#include "value_print.h"

namespace qm::db {
namespace {

// Trailing zeros do not count and the exponent moves the point: "35E-1" is 3.5 and needs 1
// decimal, "1.25E1" is 12.5 and needs 1, "1.5e1" is 15 and needs none. A huge negative exponent
// stops at 1,000,000,000 instead of overflowing. A text that is no finite number gives nullopt.
TEST(NeededDecimalsTest, CountsTheDecimalsANumberReallyHas) {
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"3", 0},
        {"-3.0", 0},
        {"3.14", 2},
        {"3.140", 2},
        {".5", 1},
        {"5.", 0},
        {"1E+100", 0},
        {"35E-1", 1},
        {"1.5e1", 0},
        {"1.25E1", 1},
        {"0.000", 0},
        {"0E-5", 0},
        {" 3.5 ", 1},
        {"+7.25", 2},
        {"1e-1000000000000", 1'000'000'000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"inf", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& [text, decimals] : cases)
        EXPECT_EQ(neededDecimals(text), decimals) << text;
}

// Sets just the name, type and scale; the scale means decimals for numbers and digits of the
// second's fraction for dates.
Column column(const char* name, ColumnType type, int scale = 0) {
    Column c;
    c.name = name;
    c.type = type;
    c.scale = scale;
    return c;
}

struct FitCase {
    Value value;
    Column column;
    bool refused;
};

TEST(FitToColumnTest, RefusesValuesThatWouldBeRounded) {
    // With scale 4, 1.23456 needs 5 decimals and is refused, while 1.2345 just fits. What is no
    // number, such as 'n/a', passes here, because the server itself rejects it.
    const FitCase cases[] = {
        {Value::decimal("3.14"), column("ID", ColumnType::Integer), true},
        {Value::decimal("3.00"), column("ID", ColumnType::Integer), false},
        {Value::text("3.5"), column("ID", ColumnType::Integer), true},
        {Value::real(2.5), column("ID", ColumnType::Integer), true},
        {Value::real(2.0), column("ID", ColumnType::Integer), false},
        {Value::integer(7), column("ID", ColumnType::Integer), false},
        {Value::decimal("12.345"), column("PAY", ColumnType::Decimal, 2), true},
        {Value::decimal("12.340"), column("PAY", ColumnType::Decimal, 2), false},
        {Value::decimal("1E+100"), column("PAY", ColumnType::Decimal, 2), false},  // strict mode
        {Value::real(0.1), column("PAY", ColumnType::Decimal, 2), false},
        {Value::text("n/a"), column("PAY", ColumnType::Decimal, 2), false},  // strict mode
        {Value::decimal("3.14"), column("NAME", ColumnType::Text), false},
        // A plain FLOAT or DOUBLE reports 31 decimals: it keeps what a float can.
        {Value::decimal("3.14"), column("X", ColumnType::Float, 31), false},
        {Value::real(1.23456), column("X", ColumnType::Float, 31), false},
        // FLOAT(7,4), DOUBLE(10,3), FLOAT(5,0) round to their decimals without a warning.
        {Value::real(1.23456), column("X", ColumnType::Float, 4), true},
        {Value::decimal("1.2345"), column("X", ColumnType::Float, 4), false},
        {Value::text("1.2346"), column("X", ColumnType::Float, 3), true},
        {Value::real(1.5), column("X", ColumnType::Float, 0), true},
        {Value::integer(15), column("X", ColumnType::Float, 0), false},
        {Value::null(), column("ID", ColumnType::Integer), false},
    };
    for (const FitCase& c : cases) {
        // Works on a copy, since fitToColumn may change its argument; the comparison below shows
        // that these values come back untouched.
        Value v = c.value;
        EXPECT_EQ(fitToColumn(v, c.column).has_value(), c.refused)
            << ::testing::PrintToString(c.value) << " into " << c.column.name;
        EXPECT_EQ(v, c.value);
    }
}

TEST(FitToColumnTest, TheRefusalNamesColumnAndValue) {
    Value v = Value::decimal("3.14");
    EXPECT_EQ(fitToColumn(v, column("ID", ColumnType::Integer)),
              "Value '3.14' for column ID would be rounded");
}

TEST(FitToColumnTest, FractionalSecondsAreKeptOrTheRowIsRefused) {
    struct Case {
        const char* in;
        int scale;
        const char* out;  // nullptr: refused
    };
    // A digit other than zero beyond the scale refuses the row: rounding 23:59:59.999999 to whole
    // seconds would even move it into the next year. Zeros alone are cut, so .123000 becomes .123
    // at scale 3, and at scale 0 the point goes too. A short fraction is not padded, and a text
    // that is no date is passed on as it is.
    const Case cases[] = {
        {"2024-12-31 23:59:59.999999", 0, nullptr},
        {"2024-12-31 23:59:59.999999", 3, nullptr},
        {"2024-12-31 23:59:59.000001", 0, nullptr},
        {"2024-12-31 23:59:59.123000", 3, "2024-12-31 23:59:59.123"},
        {"2024-12-31 23:59:59.000000", 0, "2024-12-31 23:59:59"},
        {"2024-12-31T23:59:59.0", 0, "2024-12-31T23:59:59"},
        {"2024-12-31 23:59:59.5", 6, "2024-12-31 23:59:59.5"},
        {"2024-12-31 23:59:59.999999", 6, "2024-12-31 23:59:59.999999"},
        {"2024-12-31 23:59:59", 0, "2024-12-31 23:59:59"},
        {"not a date.99", 0, "not a date.99"},
    };
    for (const Case& c : cases) {
        Value v = Value::dateTime(c.in);
        const std::optional<std::string> refusal =
            fitToColumn(v, column("HIRED", ColumnType::DateTime, c.scale));
        EXPECT_EQ(refusal.has_value(), c.out == nullptr) << c.in << " scale " << c.scale;
        if (c.out != nullptr) {
            EXPECT_EQ(v, Value::dateTime(c.out)) << c.in << " scale " << c.scale;
        }
    }
    // A text bound for a date column is held to the same rule as a date value; the helper's
    // default scale of 0 leaves no room for the .5.
    Value v = Value::text("2024-01-15 10:30:00.5");
    EXPECT_EQ(fitToColumn(v, column("T", ColumnType::DateTime)),
              "Value '2024-01-15 10:30:00.5' for column T would lose digits of its fractional "
              "seconds");
}

}  // namespace
}  // namespace qm::db
