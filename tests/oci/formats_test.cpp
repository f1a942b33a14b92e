// The driver's reading of the texts the session's forms produce.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "db/oci/oci_formats.h"

namespace qm::db::oci {
namespace {

// An out of nullopt means that the text must be refused, not converted.
struct TextCase {
    const char* in;
    std::optional<std::string> out;
};

class UtcText : public ::testing::TestWithParam<TextCase> {};

TEST_P(UtcText, MovesTheWallTimeBackByTheOffset) {
    EXPECT_EQ(utcDateTimeText(GetParam().in), GetParam().out) << GetParam().in;
}

// The offset is subtracted: 01:30 at +05:30 is 20:00 the day before, which is 29 February in 2024,
// and 22:15 at -03:45 is 26:15 less 15 minutes, so 02:00 on the next day. The fraction is carried
// over as written, and a text without one stays without one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UtcText,
    ::testing::Values(TextCase{" 2024-03-01 12:00:00.000000 +00:00", "2024-03-01 12:00:00.000000"},
                      TextCase{" 2024-03-01 13:00:00.250000 +01:00", "2024-03-01 12:00:00.250000"},
                      // back over a leap day, a year end, and forward over a month end
                      TextCase{" 2024-03-01 01:30:00.000000 +05:30", "2024-02-29 20:00:00.000000"},
                      TextCase{" 2025-01-01 00:59:59.999999 +01:00", "2024-12-31 23:59:59.999999"},
                      TextCase{" 2024-04-30 22:15:00.000001 -03:45", "2024-05-01 02:00:00.000001"},
                      TextCase{" 2023-02-28 23:00:00 -01:00", "2023-03-01 00:00:00"},
                      // not the session's form
                      TextCase{" 01-MAR-24 12.00.00,000000 +01:00", std::nullopt},
                      TextCase{" 2024-03-01 12:00:00.000000", std::nullopt},
                      TextCase{" 2024-03-01 12:00:00.000000 Europe/Vienna", std::nullopt},
                      TextCase{" 2024-13-01 12:00:00.000000 +00:00", std::nullopt},
                      TextCase{"", std::nullopt}));

// The first position holds the sign of the year, blank or minus. A text that starts with a digit
// comes back unchanged.
TEST(DateTimeText, DropsTheBlankOfACommonEraYearAndKeepsAMinus) {
    EXPECT_EQ(dateTimeText(" 2024-03-01 12:34:56"), "2024-03-01 12:34:56");
    EXPECT_EQ(dateTimeText("-4712-01-01 00:00:00"), "-4712-01-01 00:00:00");
    EXPECT_EQ(dateTimeText("2024-03-01 12:34:56.5"), "2024-03-01 12:34:56.5");
}

TEST(FloatText, IsTheShortestTextOfTheSinglePrecisionValue) {
    EXPECT_EQ(floatText(0.1f), "0.1");
    EXPECT_EQ(floatText(-2.5f), "-2.5");
    // 16777217 is 2^24 + 1, which a float cannot hold; the literal is already 16777216 before the
    // call.
    EXPECT_EQ(floatText(16777217.0f), "16777216");
    // Infinity and NaN have no number text, so the result is empty instead of a word such as
    // "inf".
    EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), std::nullopt);
    EXPECT_EQ(floatText(std::nanf("")), std::nullopt);
}

}  // namespace
}  // namespace qm::db::oci
