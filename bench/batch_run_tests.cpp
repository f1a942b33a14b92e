// Checks of how the parallel benchmark runs the program: the settings file it writes must
// say to the program's own reader what the benchmark means, and a child's end must be
// reported as it happened, or a failed run could pass for a measured one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/batch_run.h"
#include "bench/child_process.h"
#include "bench/test_temp_dir.h"
#include "engine/settings/settings_file.h"
#include "support/platform_fakes.h"

namespace qm::bench {
namespace {

namespace fs = std::filesystem;

// Binary mode hands back the bytes as stored, so a CR LF in the file is still a CR LF in the text.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The password holds '=' and '#' on purpose: a reader that split at the last '=' or took '#' for
// the start of a comment would lose part of it.
ServerSettings someServer() {
    ServerSettings s;
    s.host = "127.0.0.1";
    s.port = 33061;
    s.user = "quillmere";
    s.password = "p=w#1";
    s.database = "quillmere";
    return s;
}

TEST(BatchSettingsFile, TheProgramsReaderFindsWhatTheBenchmarkMeans) {
    TempDir dir;
    const fs::path file = dir.path() / "run.qmset";
    const fs::path source = dir.path() / "a folder" / "source.sqlite";
    writeBatchSettingsFile(file, someServer(), {source, ExistingTables::Merge, 40000});

    const engine::KeyValueList read = engine::loadSettingsFile(file);
    EXPECT_EQ(read.value("accessmode"), "1");
    EXPECT_EQ(read.value("host"), "127.0.0.1");
    EXPECT_EQ(read.value("port"), "33061");
    EXPECT_EQ(read.value("mysqlp"), "p=w#1");
    EXPECT_EQ(read.value("oracleh"), "sqlite:" + source.string());
    EXPECT_EQ(read.value("processtable"), "1");
    EXPECT_EQ(read.value("skipindex"), "0");
    EXPECT_EQ(read.value("tabledefonly"), "0");
    EXPECT_EQ(read.value("alltables"), "1");
    EXPECT_EQ(read.value("split_rows"), "40000");
    EXPECT_NE(fileText(file).find("\r\n"), std::string::npos);
    // It holds the password.
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    writeBatchSettingsFile(file, someServer(), {source, ExistingTables::Overwrite, {}});
    const engine::KeyValueList again = engine::loadSettingsFile(file);
    EXPECT_EQ(again.value("processtable"), "0");
    EXPECT_FALSE(again.contains("split_rows"));
}

// The keyed runs measure a copy that keeps the source's keys: the program's own reader of
// the file must take the line as that setting, and a run without it must not have it.
TEST(BatchSettingsFile, KeysAndConstraintsAreKeptOnlyWhenAskedFor) {
    TempDir dir;
    const fs::path file = dir.path() / "run.qmset";
    const fs::path source = dir.path() / "source.sqlite";
    for (const bool constraints : {true, false}) {
        SCOPED_TRACE(constraints);
        BatchSettings settings{source, ExistingTables::Overwrite, {}};
        settings.constraints = constraints;
        writeBatchSettingsFile(file, someServer(), settings);
        const engine::KeyValueList read = engine::loadSettingsFile(file);
        EXPECT_EQ(read.contains("constraints"), constraints);
        platform::MemorySecretProtector secrets;
        engine::ConversionSettings converted;
        engine::readSettingsFile(read, secrets, {}, converted);
        EXPECT_EQ(converted.keepConstraints, constraints);
        EXPECT_EQ(converted.mysql.password, "p=w#1");
    }
}

TEST(ChildProcess, ExitStatusAndBothOutputStreamsAreKept) {
    TempDir dir;
    const fs::path output = dir.path() / "out.txt";
    // One shell runs the two echoes in turn, so with both streams in one file "out" must come
    // before "err".
    const ChildRun run = runChild({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, output);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.ending(), "status 3");
    EXPECT_EQ(fileText(output), "out\nerr\n");
    EXPECT_EQ(lastLines(output, 1), "err\n");

    EXPECT_TRUE(runChild({"/bin/sh", "-c", "exit 0"}, output).succeeded());
    EXPECT_EQ(fileText(output), "");  // replaced, not appended to
}

TEST(ChildProcess, ASignalOrAMissingProgramIsNoSuccess) {
    TempDir dir;
    const fs::path output = dir.path() / "out.txt";
    // $$ is the shell's own pid, so the shell ends itself with SIGKILL, which no process can
    // catch.
    const ChildRun killed = runChild({"/bin/sh", "-c", "kill -9 $$"}, output);
    EXPECT_EQ(killed.signal, 9);
    EXPECT_FALSE(killed.succeeded());
    EXPECT_EQ(killed.ending(), "signal 9");

    // A program that cannot be started is reported like a finished child, with 127, the status
    // shells use for a command not found. The reason stands in the output file, so no exception is
    // expected here.
    const ChildRun missing = runChild({(dir.path() / "no-such-program").string()}, output);
    EXPECT_EQ(missing.exitStatus, 127);
    EXPECT_NE(fileText(output).find("cannot execute"), std::string::npos);
}

// Until it execs, a child's pages are the parent's: a benchmark holding much memory when it
// starts the program would otherwise report its own memory as the program's peak.
TEST(ProgramRun, APeakNoHigherThanTheBenchmarksOwnAtTheForkIsNotReported) {
    TempDir dir;
    const fs::path program = dir.path() / "quiet-program";
    std::ofstream(program) << "#!/bin/sh\nexit 0\n";
    fs::permissions(program, fs::perms::owner_all);
    constexpr size_t kHeld = 64 << 20;
    std::vector<char> held(kHeld, 1);
    const BatchMeasurement m =
        measureBatch(program, dir.path() / "run.qmset", someServer(),
                     {dir.path() / "source.sqlite", ExistingTables::Overwrite, {}}, 1, 10);
    EXPECT_GE(m.forkRssKb, static_cast<long>(kHeld / 1024));
    EXPECT_EQ(m.peakRssKb, 0);
    EXPECT_EQ(m.run.rows, 10);
    EXPECT_EQ(m.cut, "");
    EXPECT_EQ(held[kHeld / 2], 1);
}

}  // namespace
}  // namespace qm::bench
