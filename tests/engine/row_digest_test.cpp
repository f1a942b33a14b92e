// The canonical form of values for verification: what the copy sends and what MySQL gives
// back are equal exactly when the stored value is the one sent.
#include <gtest/gtest.h>

#include <string>

#include "engine/row_digest.h"

namespace qm::test {
namespace {

using db::Value;

// Values go through engine::canonical together with a column, and the tests compare the results
// rather than the values themselves. This helper builds those columns and sets only the type and
// its name. The digest test feeds plain strings straight to RowDigest, so it stands apart from the
// canonical form. No state is shared between the tests.
db::Column column(db::ColumnType type, std::string typeName) {
    db::Column c;
    c.type = type;
    c.typeName = std::move(typeName);
    return c;
}

TEST(Canonical, EqualValuesAreEqualAndOthersAreNot) {
    // CHAR and VARCHAR have the same ColumnType, so only the type name can tell them apart. The
    // cases rely on it: "ab" with two trailing spaces equals "ab" in the CHAR column and differs
    // in the VARCHAR one.
    const db::Column decimal = column(db::ColumnType::Decimal, "DECIMAL");
    const db::Column integer = column(db::ColumnType::Integer, "BIGINT");
    const db::Column dbl = column(db::ColumnType::Float, "DOUBLE");
    const db::Column flt = column(db::ColumnType::Float, "FLOAT");
    const db::Column datetime = column(db::ColumnType::DateTime, "DATETIME");
    const db::Column date = column(db::ColumnType::Date, "DATE");
    const db::Column text = column(db::ColumnType::Text, "VARCHAR");
    const db::Column fixed = column(db::ColumnType::Text, "CHAR");
    const db::Column bytes = column(db::ColumnType::Binary, "BLOB");
    struct Case {
        Value sent;
        Value stored;
        // A reference to one of the columns above, which outlive the array.
        const db::Column& column;
        bool equal;
    };
    // Near misses stand beside the matches: 15 and 1.5 have the same digits with the point
    // elsewhere, and an empty text must not pass for NULL. The byte strings give their length
    // because a leading zero byte would otherwise end them at once.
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
        SCOPED_TRACE(c.sent.toText() + " / " + c.stored.toText());
        // The outcome is compared with the flag, so two values that wrongly come out equal fail as
        // well.
        EXPECT_EQ(engine::canonical(c.sent, c.column) == engine::canonical(c.stored, c.column),
                  c.equal);
    }
}

TEST(Canonical, NumbersOrderByValueAndReadBack) {
    const db::Column decimal = column(db::ColumnType::Decimal, "DECIMAL");
    // Only the sign of the result matters, as with strcmp.
    auto cmp = [&](const char* a, const char* b) {
        return engine::compareCanonical(engine::canonical(Value::decimal(a), decimal),
                                        engine::canonical(Value::decimal(b), decimal), decimal);
    };
    // These pairs go wrong when compared as plain text: "9" sorts after "10", and "-10" after "-9"
    // once only the sizes are corrected.
    EXPECT_LT(cmp("9", "10"), 0);
    EXPECT_LT(cmp("-10", "-9"), 0);
    EXPECT_LT(cmp("0.05", "0.5"), 0);
    EXPECT_EQ(cmp("2.50", "2.5"), 0);
    EXPECT_GT(cmp("0", "-1"), 0);
    // NULL sorts before numbers, negative ones included.
    EXPECT_LT(engine::compareCanonical(engine::canonical(Value(), decimal),
                                       engine::canonical(Value::decimal("-5"), decimal), decimal),
              0);
    // Reading back gives the plain form: "-.050" gains the zero before its point and loses the one
    // at its end.
    EXPECT_EQ(engine::canonicalText(engine::canonical(Value::decimal("-.050"), decimal), decimal),
              "-0.05");
    EXPECT_EQ(engine::canonicalText(engine::canonical(Value::decimal("1.2E+3"), decimal), decimal),
              "1200");
}

// The digest of a table does not depend on the order of its rows, and tells a change.
TEST(RowDigest, IgnoresOrderAndTellsAChange) {
    // c differs from the others only in the case of one letter, "twO".
    engine::RowDigest a, b, c;
    for (const char* row : {"one", "two", "three"})
        a.add(row);
    for (const char* row : {"three", "one", "two"})
        b.add(row);
    for (const char* row : {"three", "one", "twO"})
        c.add(row);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    // Repeated rows must count: a digest that treated the rows as a set could not tell one copy of
    // "one" from two.
    engine::RowDigest twice;
    twice.add("one");
    twice.add("one");
    engine::RowDigest once;
    once.add("one");
    EXPECT_FALSE(twice == once);
}

}  // namespace
}  // namespace qm::test
