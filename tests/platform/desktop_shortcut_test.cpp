/*
 * Checks that a desktop launcher starts the program with exactly the settings path it was given,
 * whatever characters the two paths hold. The Exec value is built by the code under test and split
 * back into arguments by a reader from the test support, so the tests compare arguments and not a
 * particular way of quoting. The writer tests go through a real file in a scratch folder: they
 * read it back, cut it into keys and values, and pass its Exec entry to the same reader.
 */
#include "platform/desktop_shortcut.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fs_probe.h"
#include "platform/error.h"
#include "support/desktop_entry_reader.h"
#include "support/test_env.h"

namespace qm::platform {
namespace {

using test::execArguments;

// Splits at the first '=' only, so "Exec=a=b" gives the value "a=b". Lines without '=', such as
// the group header, are dropped, and a repeated key keeps its last value. Values stay as written,
// with no escapes undone, because execArguments() expects the raw form.
std::map<std::string, std::string> desktopEntries(const std::string& text) {
    std::map<std::string, std::string> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Without a final newline `end` is npos; substr() then cuts the length to what is left,
        // and the next line ends the loop.
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores; the
// awkward characters belong in the two paths.
struct NastyPath {
    const char* name;
    std::string program;
    std::string settings;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const NastyPath& c, std::ostream* os) {
    *os << c.name;
}

class ExecLine : public ::testing::TestWithParam<NastyPath> {};

TEST_P(ExecLine, GivesBackProgramAndSettingsPathUnchanged) {
    const auto& c = GetParam();
    auto args = execArguments(desktopExecValue(c.program, c.settings));
    // The result is optional, so it is checked before it is dereferenced, and the message shows
    // the value that couldn't be split.
    ASSERT_TRUE(args.has_value()) << desktopExecValue(c.program, c.settings);
    EXPECT_EQ(*args, (std::vector<std::string>{c.program, c.settings}));
}

// Some characters matter to the entry format and not just to a shell: '%' starts a field code in
// Exec, so a bare %f would be replaced or dropped, and a raw newline would end the entry early.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecLine,
    ::testing::Values(
        NastyPath{"Plain", "/usr/bin/quillmere", "/home/u/nightly.qmset"},
        NastyPath{"Blanks", "/opt/Quill mere/bin/quillmere", "/home/u/My Runs/nightly.qmset"},
        NastyPath{"DoubleQuotes", "/opt/q\"m\"/quillmere", "/tmp/a\"b/\"c\".qmset"},
        NastyPath{"SingleQuote", "/opt/it's/quillmere", "/tmp/don't.qmset"},
        NastyPath{"Dollar", "/opt/$HOME/quillmere", "/tmp/$(rm -rf ~)/${x}.qmset"},
        NastyPath{"Backtick", "/opt/`id`/quillmere", "/tmp/`reboot`.qmset"},
        NastyPath{"Backslashes", "/opt/a\\b/quillmere", "/tmp/c:\\runs\\n\\s\\\\x.qmset"},
        NastyPath{"Percent", "/opt/100%/quillmere", "/tmp/%f %u %%.qmset"},
        NastyPath{"NonAscii", "/opt/Ünïcødé/quillmere", "/home/ユーザー/設定 ファイル.qmset"},
        NastyPath{"ControlCharacters", "/opt/tab\there/quillmere", "/tmp/new\nline\r.qmset"},
        NastyPath{"ShellSymbols", "/opt/a;b&c|d/quillmere", "/tmp/<x>~#*?(y).qmset"}),
    [](const auto& info) { return std::string(info.param.name); });

// No settings must mean one argument, not a second, empty one that the program would receive as a
// path.
TEST(ExecLineWithoutSettings, NamesOnlyTheProgram) {
    auto args = execArguments(desktopExecValue("/opt/my app/quillmere", ""));
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, std::vector<std::string>{"/opt/my app/quillmere"});
}

class DesktopShortcutWriterTest : public ::testing::Test {
protected:
    // Must stay the first member: `settings` and `shortcut` are initialised from its path, and
    // members are initialised in the order they are declared.
    test::ScratchDir scratch;
    std::filesystem::path program = "/opt/Quill mere $x/bin/quillmere";
    std::string settings = scratch.path().string() + "/My \"Runs\"/night`ly`.qmset";
    std::filesystem::path shortcut = scratch.path() / "Nightly run.desktop";
};

TEST_F(DesktopShortcutWriterTest, WritesAnExecutableLauncher) {
    // The settings argument arrives wrapped in plain quotes, with the quotes inside the path left
    // unescaped. Only the outer pair may be removed; the check on Exec below expects the bare
    // path.
    DesktopShortcutWriter().write(program, "\"" + settings + "\"", shortcut);

    EXPECT_EQ(test::fileMode(shortcut), 0755);
    std::string text = test::fileBytes(shortcut);
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n")) << text;
    auto entries = desktopEntries(text);
    EXPECT_EQ(entries["Type"], "Application");
    EXPECT_EQ(entries["Version"], "1.0");
    // Name is the launcher's file name without ".desktop", and Path is the program's folder,
    // written without the quoting that Exec needs.
    EXPECT_EQ(entries["Name"], "Nightly run");
    EXPECT_EQ(entries["Path"], "/opt/Quill mere $x/bin");
    EXPECT_EQ(entries["Terminal"], "false");
    auto args = execArguments(entries["Exec"]);
    ASSERT_TRUE(args.has_value()) << entries["Exec"];
    EXPECT_EQ(*args, (std::vector<std::string>{program.string(), settings}));
}

TEST_F(DesktopShortcutWriterTest, ReplacesAnExistingLauncher) {
    test::putBytes(shortcut, std::string(5000, 'x'));
    DesktopShortcutWriter().write(program, "\"/tmp/a.qmset\"", shortcut);
    auto args = execArguments(desktopEntries(test::fileBytes(shortcut))["Exec"]);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(args->back(), "/tmp/a.qmset");
    EXPECT_EQ(test::fileMode(shortcut), 0755);
    // The launcher is the only entry left in the folder, so replacing it leaves no temporary or
    // backup file behind.
    EXPECT_EQ(test::folderEntries(scratch.path()), std::vector<std::string>{"Nightly run.desktop"});
}

TEST_F(DesktopShortcutWriterTest, UnwritablePlaceIsAnErrorNamingTheLauncher) {
    // An ordinary file stands where the folder should be, so creation fails even for an account
    // that ignores permission bits.
    auto blocked = scratch.path() / "not a folder";
    test::putBytes(blocked, "x");
    auto target = blocked / "run.desktop";
    try {
        DesktopShortcutWriter().write(program, "\"/tmp/a.qmset\"", target);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The message joins the full launcher path with the system's own reason for the failure.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + target.string() + "\". Not a directory");
    }
}

}  // namespace
}  // namespace qm::platform
