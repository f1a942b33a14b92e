/*
 * Checks the text made for a moment under chosen LC_ALL values, and that making it leaves the
 * global C locale as it was. LC_ALL is set before the clock is built, and the tests with exact
 * expected texts also pin the zone to UTC.
 */
#include "platform/locale_clock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include "support/scoped_env.h"

namespace qm::platform {
namespace {

// Pins the time zone so that a given moment has one local text.
class UtcZone {
public:
    UtcZone() {
        tz_.emplace("TZ", "UTC");
        ::tzset();
    }
    ~UtcZone() {
        // TZ goes back first because tzset reads it at the moment of the call; the other order
        // would leave the process on UTC.
        tz_.reset();
        ::tzset();
    }

private:
    std::optional<test::ScopedEnv> tz_;
};

TEST(LocaleClock, WritesLocaleDateBlankLocaleTime) {
    test::ScopedEnv all("LC_ALL", "C");
    UtcZone utc;
    LocaleClock clock;
    EXPECT_EQ(clock.textFor(0), "01/01/70 00:00:00");
    EXPECT_EQ(clock.textFor(1700000000), "11/14/23 22:13:20");
}

TEST(LocaleClock, UnknownLocaleFallsBackToCRules) {
    test::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    UtcZone utc;
    EXPECT_EQ(LocaleClock().textFor(0), "01/01/70 00:00:00");
}

TEST(LocaleClock, LeavesTheProcessLocaleAlone) {
    test::ScopedEnv all("LC_ALL", "C.UTF-8");
    // A null locale only queries. The result is copied because a later setlocale call may
    // overwrite the returned buffer.
    std::string numericBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::string timeBefore = std::setlocale(LC_TIME, nullptr);
    LocaleClock clock;
    EXPECT_TRUE(std::regex_match(clock.nowText(), std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << clock.nowText();
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numericBefore);
    EXPECT_EQ(std::setlocale(LC_TIME, nullptr), timeBefore);
}

}  // namespace
}  // namespace qm::platform
