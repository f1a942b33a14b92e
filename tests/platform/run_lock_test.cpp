// The locks of a run while it is under way: on the names of its settings file and its log.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <fstream>
#include <functional>

#include "fs_probe.h"
#include "platform/run_lock.h"
#include "platform/text_file.h"
#include "support/test_env.h"

namespace qm::platform {
namespace {

using Outcome = RunLock::Outcome;

std::filesystem::path doubledSeparator(const std::filesystem::path& folder, const char* name) {
    std::filesystem::path spelled = folder;
    spelled += std::filesystem::path::preferred_separator;
    spelled += std::filesystem::path::preferred_separator;
    return spelled += name;
}

class RunLockTest : public ::testing::Test {
protected:
    Outcome take(const std::filesystem::path& settings, std::optional<RunLock>& out) {
        return RunLock::tryTake(settings, replaceExtension(settings, ".log"), ownFolder, out);
    }

    test::ScratchDir scratch;
    const std::filesystem::path folder = scratch.path() / "jobs";
    const std::filesystem::path ownFolder = scratch.path() / "own" / "locks";
    const std::filesystem::path file = folder / "nightly run.qmset";
};

TEST_F(RunLockTest, OneRunAtATimeAndTheFileStaysUsable) {
    std::filesystem::create_directories(folder);
    writeTextFile(file, {"alltables=1"});
    std::optional<RunLock> first;
    ASSERT_EQ(take(file, first), Outcome::Taken);
    ASSERT_TRUE(first.has_value());
    std::optional<RunLock> second;
    EXPECT_EQ(take(file, second), Outcome::HeldElsewhere);
    EXPECT_FALSE(second.has_value());

    // Held, the file can still be read and replaced (the shortcut builder saves over it).
    EXPECT_EQ(test::fileBytes(file), "alltables=1\r\n");
    writeTextFile(file, {"alltables=0"});
    EXPECT_EQ(test::fileBytes(file), "alltables=0\r\n");

    // Let go when its holder ends, and nothing is left beside the file.
    first.reset();
    EXPECT_EQ(test::folderEntries(folder), std::vector<std::string>{"nightly run.qmset"});
    EXPECT_FALSE(std::filesystem::exists(ownFolder));
    std::optional<RunLock> again;
    EXPECT_EQ(take(file, again), Outcome::Taken);
}

// The lock is on the name: whatever is done to the file under it while the run is under
// way, and however the name is spelled, a second run is refused.
TEST_F(RunLockTest, TheNameIsLockedNotTheFileUnderIt) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        std::filesystem::path secondRun;
    };
    const Case cases[] = {
        {"saved by renaming a new file over it, as sed -i and editors do",
         [](const std::filesystem::path& f) {
             writeTextFile(f.parent_path() / "nightly run.qmset.tmp", {"alltables=0"});
             std::filesystem::rename(f.parent_path() / "nightly run.qmset.tmp", f);
         },
         file},
        {"deleted (the second run would only log that it cannot open it)",
         [](const std::filesystem::path& f) { std::filesystem::remove(f); }, file},
        {"moved away and a new one made under the name",
         [](const std::filesystem::path& f) {
             std::filesystem::rename(f, f.parent_path() / "moved.qmset");
             writeTextFile(f, {"alltables=0"});
         },
         file},
        {"spelled with . and ..", [](const std::filesystem::path&) {},
         folder / "." / ".." / "jobs" / "nightly run.qmset"},
        {"spelled with a doubled separator", [](const std::filesystem::path&) {},
         doubledSeparator(folder, "nightly run.qmset")},
#ifdef _WIN32
        {"spelled in other letter case, which Windows takes for the same name",
         [](const std::filesystem::path&) {}, folder / "NIGHTLY RUN.QMSET"},
#else
        {"reached through a link to its folder",
         [](const std::filesystem::path& f) {
             std::filesystem::create_directory_symlink(f.parent_path(),
                                                       f.parent_path().parent_path() / "link");
         },
         scratch.path() / "link" / "nightly run.qmset"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(scratch.path() / "link");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        writeTextFile(file, {"alltables=1"});
        std::optional<RunLock> first;
        ASSERT_EQ(take(file, first), Outcome::Taken);
        c.change(file);
        std::optional<RunLock> second;
        EXPECT_EQ(take(c.secondRun, second), Outcome::HeldElsewhere);
        first.reset();
        EXPECT_EQ(take(c.secondRun, second), Outcome::Taken);
    }
}

// "nightly run.qmset" and "nightly run.ini" both write "nightly run.log": the second would
// overwrite the first one's log. A file with a log of its own runs meanwhile.
TEST_F(RunLockTest, TwoSettingsFilesWithOneLogRunOneAtATime) {
    std::filesystem::create_directories(folder);
    writeTextFile(file, {"alltables=1"});
    writeTextFile(folder / "nightly run.ini", {"alltables=1"});
    writeTextFile(folder / "weekly.qmset", {"alltables=1"});
    std::optional<RunLock> first;
    ASSERT_EQ(take(file, first), Outcome::Taken);
    std::optional<RunLock> sameLog;
    EXPECT_EQ(take(folder / "nightly run.ini", sameLog), Outcome::LogHeldElsewhere);
    std::optional<RunLock> other;
    EXPECT_EQ(take(folder / "weekly.qmset", other), Outcome::Taken);

    // Refused on its log, the second run holds nothing: its own settings file stays free.
    std::optional<RunLock> ownLog;
    EXPECT_EQ(
        RunLock::tryTake(folder / "nightly run.ini", folder / "elsewhere.log", ownFolder, ownLog),
        Outcome::Taken);
}

// Where the folder cannot hold a lock file under the name (here the name is already
// something else), the lock is kept in the user's own folder: still one run at a time,
// and what stands under the name is left as it is.
TEST_F(RunLockTest, ANameTakenBySomethingElseIsLockedInTheUsersOwnFolder) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> occupy;
    };
    const Case cases[] = {
        {"a file with content",
         [](const std::filesystem::path& p) { test::putBytes(p, "a file of the user's"); }},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
#ifndef _WIN32
        {"a symbolic link",
         [](const std::filesystem::path& p) {
             test::putBytes(p.parent_path() / "target", "not to be locked or removed");
             std::filesystem::create_symlink(p.parent_path() / "target", p);
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(ownFolder);
        std::filesystem::create_directories(folder);
        writeTextFile(file, {"alltables=1"});
        const std::filesystem::path beside = RunLock::besideLockFile(file);
        EXPECT_EQ(beside.filename(), ".nightly run.qmset.qmlock");
        EXPECT_TRUE(std::filesystem::equivalent(beside.parent_path(), folder));
        c.occupy(beside);
        const std::vector<std::string> before = test::folderEntries(folder);

        std::optional<RunLock> first;
        ASSERT_EQ(take(file, first), Outcome::Taken);
        EXPECT_TRUE(std::filesystem::exists(RunLock::ownLockFile(file, ownFolder)));
        std::optional<RunLock> second;
        EXPECT_EQ(take(file, second), Outcome::HeldElsewhere);
        first.reset();
        EXPECT_FALSE(std::filesystem::exists(RunLock::ownLockFile(file, ownFolder)));
        EXPECT_EQ(test::folderEntries(folder), before);
        if (std::filesystem::is_regular_file(beside)) {
            EXPECT_NE(test::fileBytes(beside), "");
        }
    }
#ifndef _WIN32
    EXPECT_EQ(test::fileBytes(folder / "target"), "not to be locked or removed");
#endif
}

// A settings file that is not there still has its log protected: its run writes a log.
TEST_F(RunLockTest, AMissingSettingsFileStillLocksItsLog) {
    std::filesystem::create_directories(folder);
    std::optional<RunLock> first;
    ASSERT_EQ(take(file, first), Outcome::Taken);
    std::optional<RunLock> second;
    EXPECT_EQ(take(file, second), Outcome::HeldElsewhere);
    std::optional<RunLock> inMissingFolder;
    EXPECT_EQ(take(scratch.path() / "no such folder" / "x.qmset", inMissingFolder), Outcome::Taken);
}

#ifndef _WIN32
// A run killed with SIGKILL has no chance to let go: the system does, and what it leaves
// behind is no lock.
TEST_F(RunLockTest, AKilledHolderLeavesNoStaleLock) {
    std::filesystem::create_directories(folder);
    writeTextFile(file, {"alltables=1"});
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::optional<RunLock> held;
        const char said = take(file, held) == Outcome::Taken ? 'T' : 'H';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(said, 'T');
    std::optional<RunLock> whileItRuns;
    EXPECT_EQ(take(file, whileItRuns), Outcome::HeldElsewhere);

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::optional<RunLock> afterIt;
    EXPECT_EQ(take(file, afterIt), Outcome::Taken);
    afterIt.reset();
    EXPECT_EQ(test::folderEntries(folder), std::vector<std::string>{"nightly run.qmset"})
        << "the lock files left by the killed run go with the next run's";
}
#endif

}  // namespace
}  // namespace qm::platform
