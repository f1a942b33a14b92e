/*
 * Tests the settings store against real files in a scratch folder. Values go in through write,
 * become name=value lines and come back through read as a map; other cases inspect the file itself
 * for layout, permission bits and leftovers. Writes that cannot succeed must report false and
 * leave what stood there before. The line parser is also fed text directly, and the default path
 * is compared with the one the assembled services use.
 */
#include "platform/settings_file_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fs_probe.h"
#include "support/platform_fakes.h"
#include "platform/linux_services.h"
#include "support/test_env.h"

namespace qm::platform {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

class SettingsFileStoreTest : public ::testing::Test {
protected:
    // folder is built from scratch and file from folder, so the three must stay in this order. The
    // folders under scratch do not exist yet: the first successful write makes them.
    test::ScratchDir scratch;
    std::filesystem::path folder = scratch.path() / "config" / "Ferrowick";
    std::filesystem::path file = folder / "Quillmere.conf";
};

TEST_F(SettingsFileStoreTest, RoundTripKeepsNamesAndAnyValueText) {
    // Includes names and values that would break a plain name=value line. Unescaped, "name=with
    // equals" would split at its first = into "name", "#hash name" would read as a comment, and a
    // line break would end the value early.
    Values values = {
        {"accessmode", "1"},
        {"mysqldatabase", ""},
        {"mysqlp", "qmenc1:abc+/=="},
        {"Character Set", "3"},
        {"host", "line one\nline two\r\nthree"},
        {"port", "a=b=c"},
        {"oracleh", "back\\slash \\n not a newline"},
        {"oracleu", "#not a comment"},
        {"name=with equals", "x"},
        {"#hash name", "y"},
        {"Ünïcødé", "日本語"},
    };
    LinuxSettingsStore store(file);
    ASSERT_TRUE(store.write(values));
    auto read = LinuxSettingsStore(file).read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, (std::map<std::string, std::string>(values.begin(), values.end())));
}

TEST_F(SettingsFileStoreTest, FileIsReadableTextInWritingOrder) {
    ASSERT_TRUE(LinuxSettingsStore(file).write({{"port", "3306"}, {"Character Set", "0"}}));
    std::string text = test::fileBytes(file);
    ASSERT_EQ(text.front(), '#');
    // Sorted names would put Character Set before port, so this also shows that the order of the
    // write is kept.
    EXPECT_NE(text.find("\nport=3306\nCharacter Set=0\n"), std::string::npos) << text;
}

TEST_F(SettingsFileStoreTest, FileAndNewFolderArePrivate) {
    ASSERT_TRUE(LinuxSettingsStore(file).write({{"mysqlp", "x"}}));
    EXPECT_EQ(test::fileMode(file), 0600);
    EXPECT_EQ(test::fileMode(folder), 0700);
    EXPECT_EQ(test::fileMode(folder.parent_path()), 0700);
}

TEST_F(SettingsFileStoreTest, RewriteReplacesAllValuesAndLeavesNoTemporaryFile) {
    LinuxSettingsStore store(file);
    ASSERT_TRUE(store.write({{"a", "1"}, {"b", "2"}}));
    ASSERT_TRUE(store.write({{"a", "3"}}));
    // b is gone: a write replaces the whole set instead of merging into it.
    EXPECT_EQ(*store.read(), (std::map<std::string, std::string>{{"a", "3"}}));
    EXPECT_EQ(test::folderEntries(folder), std::vector<std::string>{"Quillmere.conf"});
}

TEST_F(SettingsFileStoreTest, AbsentOrUnnamedFileReadsAsNothing) {
    EXPECT_FALSE(LinuxSettingsStore(file).read().has_value());
    LinuxSettingsStore unnamed{std::filesystem::path()};
    EXPECT_FALSE(unnamed.read().has_value());
    EXPECT_FALSE(unnamed.write({{"a", "1"}}));
}

TEST_F(SettingsFileStoreTest, FailedWriteReportsFalseAndChangesNothing) {
    // The settings path is taken by a folder: the final rename cannot happen.
    std::filesystem::create_directories(file);
    EXPECT_FALSE(LinuxSettingsStore(file).write({{"a", "1"}}));
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // The one entry is the folder in the way, so the failed write left no temporary file behind.
    EXPECT_EQ(test::folderEntries(folder), std::vector<std::string>{"Quillmere.conf"});

    // A regular file where the folder should be: the folder cannot be made.
    auto blocked = scratch.path() / "blocker";
    test::putBytes(blocked, "x");
    EXPECT_FALSE(LinuxSettingsStore(blocked / "Ferrowick" / "Quillmere.conf").write({{"a", "1"}}));
}

TEST_F(SettingsFileStoreTest, FailedWriteKeepsThePreviousFile) {
    LinuxSettingsStore store(file);
    ASSERT_TRUE(store.write({{"a", "1"}}));
    // A folder without write permission refuses the temporary file; root ignores
    // permissions, so this part only runs for ordinary users.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    // Execute permission stays so that the file inside can still be reached; what is refused is
    // creating entries.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(store.write({{"a", "2"}}));
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(*store.read(), (std::map<std::string, std::string>{{"a", "1"}}));
}

TEST(SettingsFileText, ReaderToleratesHandEditedFiles) {
    auto values = parseSettingsFileText(
        "# comment\r\n"
        "\r\n"
        "no equals sign\n"
        "port=1\r\n"
        "port=2\n"
        "host=\n"
        "trailing=backslash\\");
    // The later port wins over the earlier one, the line without = is dropped, an empty value is
    // kept, and a lone backslash at the end stands for itself.
    EXPECT_EQ(values, (std::map<std::string, std::string>{
                          {"port", "2"}, {"host", ""}, {"trailing", "backslash\\"}}));
}

TEST(SettingsFileDefaultPath, LivesInTheConfigFolder) {
    const XdgEnvironment folders{"/cfg", {}, {}};
    EXPECT_EQ(defaultSettingsPath(folders), "/cfg/Ferrowick/Quillmere.conf");
    MemoryClipboard clipboard;
    RecordingAddressOpener opener;
    EXPECT_EQ(LinuxServices(clipboard, opener, folders).settings.path(),
              "/cfg/Ferrowick/Quillmere.conf");
}

}  // namespace
}  // namespace qm::platform
