/*
 * Pins down how a value turns into text, how it compares and which reads it refuses. The kind is
 * part of a value's identity: text "7" and decimal "7" differ, empty text is not null, and reading
 * a value as the wrong kind throws instead of converting.
 */
#include "db/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/error.h"
#include "value_print.h"

namespace qm::db {
namespace {

struct TextCase {
    Value value;
    std::string text;
};

TEST(ValueTest, ToTextGivesTheDisplayTextOfEveryKind) {
    // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 does not
    // fit a long long before the minus applies. The split literals below stop \x9F from taking the
    // following "e" as another hex digit.
    const TextCase cases[] = {
        {Value::null(), ""},
        {Value::integer(-9223372036854775807LL - 1), "-9223372036854775808"},
        {Value::decimal("-12.50"), "-12.50"},
        {Value::decimal(".5"), ".5"},
        {Value::decimal("1E+100"), "1E+100"},
        {Value::real(0.1), "0.1"},
        {Value::real(-2.5e-300), "-2.5e-300"},
        {Value::real(std::numeric_limits<double>::infinity()), "inf"},
        {Value::text(""), ""},
        {Value::text("Gr\xC3\xBC\xC3\x9F"
                     "e \xF0\x9F\x98\x80"),
         "Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80"},
        {Value::bytes(std::string("a\0b", 3)), std::string("a\0b", 3)},
        {Value::dateTime("2024-02-29 13:45:00.123456"), "2024-02-29 13:45:00.123456"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.value.toText(), c.text) << ::testing::PrintToString(c.value);
    }
}

TEST(ValueTest, ShortestTextReadsBackAsTheSameDouble) {
    // The list includes the smallest and the largest finite double; the comparison is exact, with
    // no tolerance.
    for (double d : {0.1, 1.0 / 3.0, 123456789.123456789, 5e-324, 1.7976931348623157e308}) {
        const std::string text = shortestText(d);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
    }
}

TEST(ValueTest, EmptyTextIsNotNull) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_FALSE(Value::text("").isNull());
    EXPECT_NE(Value::text(""), Value::null());
    EXPECT_NE(Value::text("7"), Value::decimal("7"));
}

TEST(ValueTest, ReadingAValueAsAnotherKindIsAnError) {
    EXPECT_THROW(Value::text("7").asInteger(), Error);
    EXPECT_THROW(Value::integer(7).asString(), Error);
    EXPECT_THROW(Value::null().asDouble(), Error);
    EXPECT_EQ(Value::decimal("7.5").asString(), "7.5");
}

}  // namespace
}  // namespace qm::db
