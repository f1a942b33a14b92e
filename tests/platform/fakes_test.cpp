/*
 * Runs the in-memory secret protector, settings store and shortcut writer through success and
 * failure. Secrets are sealed by one object and opened by it or by one built differently, while
 * the store and the writer are told to fail and then asked what they recorded, which must not
 * include the refused calls.
 */
#include "support/platform_fakes.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace qm::platform {
namespace {

// The fakes stand in for the real services in other layers' tests, so they must keep
// the same contracts; these cases pin the parts those tests rely on.

TEST(MemorySecretProtector, FollowsTheProtectorRules) {
    MemorySecretProtector protector;
    std::string stored = protector.protect("tiger");
    EXPECT_TRUE(stored.starts_with(MemorySecretProtector::kTag));
    EXPECT_EQ(stored.find("tiger"), std::string::npos);
    EXPECT_EQ(protector.unprotect(stored), "tiger");
    EXPECT_EQ(protector.unprotect(protector.protect("")), "");
    EXPECT_EQ(protector.unprotect("plain"), "plain");
    // unprotect gives "" for a value that does not open, just as for a sealed empty password.
    // tryUnprotect, below, tells them apart: nullopt against "".
    EXPECT_EQ(MemorySecretProtector("other").unprotect(stored), "");
    EXPECT_EQ(protector.unprotect("mem:garbage"), "");
    EXPECT_EQ(protector.tryUnprotect(protector.protect("")), "");
    EXPECT_EQ(protector.tryUnprotect("plain"), "plain");
    EXPECT_EQ(MemorySecretProtector("other").tryUnprotect(stored), std::nullopt);
    EXPECT_EQ(protector.tryUnprotect("mem:garbage"), std::nullopt);

    // Holds real line breaks and also a typed backslash followed by n. If only the breaks were
    // escaped, the typed pair would come back as a line break.
    std::string awkward = "back\\slash\r\nnext \\n line";
    std::string oneLine = protector.protect(awkward);
    EXPECT_EQ(oneLine.find_first_of("\r\n"), std::string::npos) << oneLine;
    EXPECT_EQ(protector.unprotect(oneLine), awkward);
}

TEST(MemorySettingsStore, StartsAbsentAndCanRefuseWrites) {
    MemorySettingsStore store;
    EXPECT_FALSE(store.read().has_value());

    store.failWrites(true);
    EXPECT_FALSE(store.write({{"port", "3306"}}));
    EXPECT_FALSE(store.read().has_value());
    EXPECT_TRUE(store.writes().empty());

    store.failWrites(false);
    EXPECT_TRUE(store.write({{"port", "3306"}, {"Character Set", "2"}}));
    EXPECT_EQ(store.read()->at("Character Set"), "2");
    EXPECT_EQ(store.writes().size(), 1u);

    // Drops the values of a write that succeeded, so the store reads as if never written.
    store.setAbsent();
    EXPECT_FALSE(store.read().has_value());
}

TEST(MemoryShortcutWriter, RecordsCallsOrFailsAsTold) {
    MemoryShortcutWriter writer;
    writer.write("/bin/q", "\"/a b.qmset\"", "/a b.desktop");
    ASSERT_EQ(writer.calls().size(), 1u);
    EXPECT_EQ(writer.calls()[0].arguments, "\"/a b.qmset\"");

    writer.failWith("Cannot create file \"/a b.desktop\". Permission denied");
    EXPECT_THROW(writer.write("/bin/q", "", "/a b.desktop"), Error);
    EXPECT_EQ(writer.calls().size(), 1u);
}

}  // namespace
}  // namespace qm::platform
