/*
 * Checks how an error's text is completed for display and which exceptions a guarded action
 * reports. FakeUi records the errors, so the second test can count and compare them.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "shell/error_display.h"
#include "support/fake_ui.h"

namespace qm {
namespace {

TEST(ErrorDisplay, AddsFullStopOnlyAfterCharactersAboveIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The last byte is compared with '.': letters, digits and '?' lie above it and gain a stop, a
    // blank or ')' does not. The final 0xA9 of é must count as above too, not as a negative char.
    const Case cases[] = {
        {"Access denied for user 'x'", "Access denied for user 'x'"},  // quote is below '.'
        {"Unknown database qm", "Unknown database qm."},
        {"Done.", "Done."},
        {"Port (3306)", "Port (3306)"},  // ')' sorts below '.'
        {"Close this Wizard ?", "Close this Wizard ?."},
        {"count 5", "count 5."},
        {"", ""},
        {"trailing blank ", "trailing blank "},
        {"naïve \xC3\xA9", "naïve \xC3\xA9."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::errorDisplayText(c.message), c.shown) << c.message;
    }
}

TEST(ErrorDisplay, GuardShowsErrorsButNotTheSilentAbort) {
    test::FakeUi ui;
    shell::runGuarded(ui, [] { throw Error("Lost connection to server"); });
    shell::runGuarded(ui, [] { throw Abort(); });
    shell::runGuarded(ui, [] { throw std::runtime_error("boom"); });
    int ran = 0;
    shell::runGuarded(ui, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_EQ(ui.errors[0], "Lost connection to server.");
    EXPECT_EQ(ui.errors[1], "boom.");
}

TEST(ErrorDisplay, SilentAbortCarriesItsMessage) {
    EXPECT_STREQ(Abort().what(), "Operation aborted");
}

}  // namespace
}  // namespace qm
