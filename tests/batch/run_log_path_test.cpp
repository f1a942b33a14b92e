// Which settings files an unattended run refuses because its log would overwrite them.
#include "engine/settings/run_log_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Whether the system's file names tell "x.log" from "x.LOG": Linux's do, Windows' do not
// (Wine gives its programs the same view of a Linux file system).
#ifdef _WIN32
constexpr bool kCaseTellsNamesApart = false;
#else
constexpr bool kCaseTellsNamesApart = true;
#endif

// Only the last extension gives way to .log, so "/r/x.y.qmset" becomes "/r/x.y.log", and a name
// without an extension gains one. A name that already ends in .log maps to itself, which is the
// collision the next test wants refused.
TEST(RunLogPath, TheLogTakesTheSettingsFilesNameWithLog) {
    const std::pair<const char*, const char*> cases[] = {
        {"/r/nightly.qmset", "/r/nightly.log"},
        {"/r/x.y.qmset", "/r/x.y.log"},
        {"/r/plain", "/r/plain.log"},
        {"/r/x.log", "/r/x.log"},
    };
    for (const auto& [settings, log] : cases)
        EXPECT_EQ(engine::runLogPath(settings), fs::path(log)) << settings;
}

// Each arrangement builds files in a fresh folder and returns the settings path. A refusal is due
// when that path and its derived log path reach one file, whether by equal names, by a link in
// either direction or by a second name.
TEST(RunLogPath, ASettingsFileTheLogWouldOverwriteIsRefused) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir)> arrange;  // gives the settings path
        bool refused;
        // Read only by the Windows branch of the loop, which skips such cases. The default lets
        // the other cases leave it out.
        bool symbolicLinks = false;  // arranged with symbolic links
    };
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // path is returned.
    auto put = [](const fs::path& p) { std::ofstream(p) << "alltables=1\r\n"; };
    const std::vector<Case> cases = {
        {"named .log",
         [&](const fs::path& d) {
             put(d / "x.log");
             return d / "x.log";
         },
         true},
        {"named .log and not there yet: the names alone are equal",
         [](const fs::path& d) { return d / "x.log"; }, true},
        {"a .log beneath a longer name", [](const fs::path& d) { return d / "a.b.log"; }, true},
        {"named .log through a detour in the path",
         [&](const fs::path& d) {
             put(d / "x.log");
             // The loop creates "sub" beforehand, because a system that walks the path needs a
             // real folder there to come back from.
             return d / "sub" / ".." / "." / "x.log";
         },
         true},
        {"a link to its own log",
         [&](const fs::path& d) {
             put(d / "x.log");
             // The link's target is relative to the link's own folder. The log of x.qmset is
             // x.log, so writing it would replace what the link leads to.
             fs::create_symlink("x.log", d / "x.qmset");
             return d / "x.qmset";
         },
         true, true},
        {"a second name (hard link) of its own log",
         [&](const fs::path& d) {
             put(d / "x.log");
             // Neither name is a link to be followed, so resolving the paths would still leave two
             // different names for one file.
             fs::create_hard_link(d / "x.log", d / "x.qmset");
             return d / "x.qmset";
         },
         true},
        {"without an extension, its log a link to it",
         [&](const fs::path& d) {
             put(d / "x");
             // The reverse direction: the settings file is the real one, and its log name leads
             // back to it.
             fs::create_symlink("x", d / "x.log");
             return d / "x";
         },
         true, true},
        {"beside an old log of its own",
         [&](const fs::path& d) {
             put(d / "x.qmset");
             put(d / "x.log");
             return d / "x.qmset";
         },
         false},
        {"missing, beside an old log",
         [&](const fs::path& d) {
             // A missing settings file is no reason to refuse as long as the two names differ.
             put(d / "x.log");
             return d / "x.qmset";
         },
         false},
        {"upper-case LOG: the log's own file where names do not tell case apart",
         [&](const fs::path& d) {
             // The log would be x.log, which is this file only where case does not count.
             put(d / "x.LOG");
             return d / "x.LOG";
         },
         !kCaseTellsNamesApart},
        {"a .log folder's file",
         [&](const fs::path& d) {
             fs::create_directories(d / "x.log");
             // Only the file's own name decides: the log here is x.log/run.log, beside the
             // settings file.
             put(d / "x.log" / "run.qmset");
             return d / "x.log" / "run.qmset";
         },
         false},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        // The C++ library for Windows cannot make symbolic links (nor can a Windows user
        // without the privilege): those arrangements are Linux's.
        if (c.symbolicLinks)
            continue;
#endif
        // A new folder for each case keeps an x.log left by one arrangement from deciding the
        // next.
        ScratchDir scratch;
        const fs::path dir = fs::absolute(scratch.path());
        fs::create_directories(dir / "sub");
        const fs::path settings = c.arrange(dir);
        EXPECT_EQ(engine::runLogOverwritesSettings(settings).has_value(), c.refused) << c.what;
    }
}

// Nothing has to exist at /runs: the equal names alone bring the refusal. The whole sentence is
// compared, so rewording it means changing this test too.
TEST(RunLogPath, TheRefusalNamesBothPathsAndTheWayOut) {
    EXPECT_EQ(engine::runLogOverwritesSettings("/runs/nightly.log"),
              "The settings file \"/runs/nightly.log\" cannot be run: its run log would be "
              "written to \"/runs/nightly.log\", over the settings file itself. Give the "
              "settings file another extension, such as .qmset.");
}

}  // namespace
}  // namespace qm::test
