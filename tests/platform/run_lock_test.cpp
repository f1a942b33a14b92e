// The lock of a settings file while its run is under way.
#include <gtest/gtest.h>

#include <fstream>

#include "fs_probe.h"
#include "platform/run_lock.h"
#include "platform/text_file.h"
#include "support/test_env.h"

namespace qm::platform {
namespace {

using Outcome = RunLock::Outcome;

TEST(RunLock, OneRunAtATimeAndTheFileStaysUsable) {
    test::ScratchDir scratch;
    const std::filesystem::path file = scratch.path() / "nightly run.qmset";
    std::optional<RunLock> first;
    EXPECT_EQ(RunLock::tryTake(file, first), Outcome::NoFile);
    EXPECT_FALSE(first.has_value());

    writeTextFile(file, {"alltables=1"});
    ASSERT_EQ(RunLock::tryTake(file, first), Outcome::Taken);
    ASSERT_TRUE(first.has_value());
    std::optional<RunLock> second;
    EXPECT_EQ(RunLock::tryTake(file, second), Outcome::HeldElsewhere);
    EXPECT_FALSE(second.has_value());

    // Held, the file can still be read and replaced (the shortcut builder saves over it).
    EXPECT_EQ(test::fileBytes(file), "alltables=1\r\n");
    writeTextFile(file, {"alltables=0"});
    EXPECT_EQ(test::fileBytes(file), "alltables=0\r\n");

    // Let go when its holder ends.
    first.reset();
    std::optional<RunLock> again;
    EXPECT_EQ(RunLock::tryTake(file, again), Outcome::Taken);
}

}  // namespace
}  // namespace qm::platform
