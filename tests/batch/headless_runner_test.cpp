// The headless runner's ways of not starting: each ends with status 2 and says why.
#include "batch/headless_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system_text.h"
#include "support/fake_services.h"
#include "support/recording_factory.h"
#include "support/sample_source.h"
#include "support/system_reason.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

// Binary mode keeps the CR LF pairs that the log comparisons rely on. A missing file reads as
// empty text, which fails against any expected log.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the headless runner in-process on fake services and a recording connection factory, so a
// test can check the status, both streams, the log file and the number of connections tried. The
// streams and recorded attempts carry over between runs within one test; a test that runs more
// than once has to reset what it checks.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    int run(std::vector<std::string> args) {
        return batch::runHeadless(args, fakes.services, connections, out, err);
    }
    // Overwrites the same run.qmset on each call. The temporary stream closes at the end of its
    // statement, so the file is complete before the runner reads it. The run's log is then run.log
    // in the same folder.
    std::filesystem::path settingsFile(const std::string& lines) {
        const auto path = scratch.path() / "run.qmset";
        std::ofstream(path, std::ios::binary) << lines;
        return path;
    }
    // A file that gets through start-up: local MySQL, the sample source.
    std::string usableFile() {
        // The text ends with CR LF so that a case can append a further line to it.
        return "accessmode=0\r\nprocesstable=0\r\nmysqldatabase=shop\r\noracleh=" +
               source.service() + "\r\nalltables=1\r\n";
    }

    // Declared first because the fakes and the sample source build their paths from it; members
    // are constructed in this order and destroyed in reverse.
    ScratchDir scratch;
    FakeServices fakes{scratch.path() / "Ferrowick"};
    RecordingConnectionFactory connections;
    SampleSource source{scratch.path() / "source.sqlite"};
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HeadlessRunnerTest, WithoutArgumentItPrintsHowToUseIt) {
    EXPECT_EQ(run({}), batch::kNotStarted);
    EXPECT_EQ(err.str(), batch::headlessUsage());
    EXPECT_EQ(out.str(), "");
}

TEST_F(HeadlessRunnerTest, AMissingSettingsFileLeavesALogAndNoConnection) {
    const auto missing = scratch.path() / "gone.qmset";
    EXPECT_EQ(run({missing.string()}), batch::kNotStarted);
    const std::string reason = "Cannot open file \"" + platform::utf8Of(missing) + "\". " +
                               test::reasonFor(test::Failure::NoSuchFile);
    EXPECT_EQ(fileBytes(scratch.path() / "gone.log"),
              "Start time:01/02/2024 10:20:30\r\n" + reason + "\r\n");
    // The same text as in the log file, with plain LF line ends instead of CR LF.
    EXPECT_EQ(out.str(), "Start time:01/02/2024 10:20:30\n" + reason + "\n");
    // A scheduler reads the error stream: the reason is there as well.
    EXPECT_EQ(err.str(), "Error: " + reason + "\n");
    EXPECT_TRUE(connections.attempts.empty());
}

// Replacing the extension of nightly.log gives nightly.log again, so beginning the log would
// destroy the settings. The bytes are compared afterwards to show that the file was left as it
// was.
TEST_F(HeadlessRunnerTest, ASettingsFileItsOwnLogWouldOverwriteIsNotRun) {
    const auto path = scratch.path() / "nightly.log";
    const std::string bytes = usableFile();
    std::ofstream(path, std::ios::binary) << bytes;
    fakes.settings.set({{"mysqldatabase", "kept"}});
    EXPECT_EQ(run({path.string()}), batch::kNotStarted);
    EXPECT_EQ(err.str(), "Error: The settings file \"" + path.string() +
                             "\" cannot be run: its run log would be written to \"" +
                             path.string() +
                             "\", over the settings file itself. Give the settings file "
                             "another extension, such as .qmset.\n");
    // Not even the start line is printed, unlike in the runs that get as far as beginning their
    // log.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_TRUE(connections.attempts.empty());
    EXPECT_TRUE(fakes.settings.writes().empty()) << "nothing is written, saved settings neither";
}

// The cases share one set of fakes and run in the order listed. A connection failure set by one
// case stays until a later case clears it, so moving or inserting a case can change what the
// others see.
TEST_F(HeadlessRunnerTest, StartFailuresEndWithStatusTwoAndTheMessage) {
    struct Case {
        const char* what;
        // A function, so that the text is built when the case's turn comes.
        std::function<std::string()> file;
        std::function<void()> arrange;
        std::string message;  // on the error stream
        // Oracle is connected before MySQL: a failing Oracle counts 1, a failing MySQL 2. The
        // missing database name also counts 1, so it is noticed between the two. Bad file contents
        // count 0.
        size_t attempts;      // connections tried
        // Kept apart from the message because the two differ: the error stream mostly adds "Error:
        // " in front and may close with a full stop that the log leaves out.
        std::string logged;   // what the log file says between its start and end lines
    };
    const std::vector<Case> cases = {
        {"an index that is no whole number",
         [] { return std::string("accessmode=remote\r\nprocesstable=0\r\n"); }, [] {},
         "Error: 'remote' is not a valid integer value.\n", 0,
         "'remote' is not a valid integer value"},
        {"the Oracle connection fails", [this] { return usableFile(); },
         [this] { connections.failWith[db::DriverKind::Oracle] = "ORA-12154: cannot resolve"; },
         "Error: ORA-12154: cannot resolve.\n", 1, "ORA-12154: cannot resolve"},
        {"the MySQL connection fails", [this] { return usableFile(); },
         [this] {
             // Without this the Oracle failure of the case before would still be set, and the run
             // would end after one attempt instead of two.
             connections.failWith.clear();
             connections.failWith[db::DriverKind::MySQL] = "Access denied for user 'loader'";
         },
         "Error: Access denied for user 'loader'\n", 2, "Access denied for user 'loader'"},
        {"no database name",
         [this] { return "accessmode=0\r\nprocesstable=0\r\noracleh=" + source.service(); },
         [this] { connections.failWith.clear(); }, "Please enter database name\n", 1,
         "Please enter database name"},
        {"an Oracle password sealed for another user",
         [this] {
             // Sealed by a protector for "other", which the run's own protector cannot open. The
             // run stops there, before any connection.
             return usableFile() +
                    "oraclep=" + platform::MemorySecretProtector("other").protect("x");
         },
         [] {},
         "Error: The Oracle password in the settings file could not be decrypted for this user "
         "(it was protected by another account or on another machine, or this account's "
         "password key is missing or unusable). Enter the password and save the settings file "
         "again.\n",
         0,
         "The Oracle password in the settings file could not be decrypted for this user (it was "
         "protected by another account or on another machine, or this account's password key "
         "is missing or unusable). Enter the password and save the settings file again."},
    };
    // Attempts and the error stream are emptied for each case because they are compared whole. The
    // output stream is left to grow, as it is not checked here.
    for (const Case& c : cases) {
        c.arrange();
        connections.attempts.clear();
        err.str("");
        EXPECT_EQ(run({settingsFile(c.file()).string()}), batch::kNotStarted) << c.what;
        EXPECT_EQ(err.str(), c.message) << c.what;
        EXPECT_EQ(connections.attempts.size(), c.attempts) << c.what;
        // The log of the run says why it ended, never an earlier run's word.
        EXPECT_EQ(fileBytes(scratch.path() / "run.log"),
                  "Start time:01/02/2024 10:20:30\r\n" + c.logged +
                      "\r\nThe end time:01/02/2024 10:20:30\r\n")
            << c.what;
    }
}

// Asked to end (SIGINT, SIGTERM) before the conversion began: nothing is connected or
// converted, the log and the error stream say so, and the status is 1.
TEST_F(HeadlessRunnerTest, AnInterruptBeforeTheRunEndsTheChainWithStatusOne) {
    // The settings are usable, so the interrupt alone accounts for the run ending early.
    const auto settings = settingsFile(usableFile());
    // The last argument is asked whether to stop, and here it says yes from the first time. The
    // status is kTableFailed, not the kNotStarted of the start failures.
    EXPECT_EQ(batch::runHeadless({settings.string()}, fakes.services, connections, out, err,
                                 [] { return true; }),
              batch::kTableFailed);
    EXPECT_TRUE(connections.attempts.empty());
    EXPECT_EQ(err.str(), "Error: The run was interrupted before any table was converted\n");
    EXPECT_EQ(fileBytes(scratch.path() / "run.log"),
              "Start time:01/02/2024 10:20:30\r\nThe run was interrupted before any table was "
              "converted\r\nThe end time:01/02/2024 10:20:30\r\n");
}

// The first file does not exist while the second could be run. A runner that went on to the second
// would try a connection, so the empty list of attempts together with first.log shows that it was
// ignored.
TEST_F(HeadlessRunnerTest, OnlyTheFirstArgumentCounts) {
    EXPECT_EQ(run({(scratch.path() / "first.qmset").string(), settingsFile(usableFile()).string()}),
              batch::kNotStarted);
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "first.log"));
    EXPECT_TRUE(connections.attempts.empty());
}

}  // namespace
}  // namespace qm::test
