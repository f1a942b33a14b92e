/*
 * Runs a table of environment values through the config and data folder rules and compares the
 * resulting paths, asking the free functions and LinuxFolders alike for the data folder. A
 * variable is used if it holds an absolute path; an unset, empty or relative one gives way to a
 * folder below home. With no home either, the folder still comes out absolute, below the account's
 * home.
 */
#include "platform/xdg.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace qm::platform {
namespace {

using Env = std::optional<std::string>;

struct XdgCase {
    const char* name;
    Env xdgConfig;
    Env xdgData;
    Env home;
    std::string config;
    std::string data;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const XdgCase& c, std::ostream* os) {
    *os << c.name;
}

class XdgFolders : public ::testing::TestWithParam<XdgCase> {};

// The variables as a program's start hands them on: an unset one as an empty path.
XdgEnvironment environmentOf(const XdgCase& c) {
    // Unset and Empty thus reach the rules as the same input and must give the same folders.
    return {c.xdgConfig.value_or(""), c.xdgData.value_or(""), c.home.value_or("")};
}

TEST_P(XdgFolders, FollowTheBaseDirectoryRules) {
    const auto& c = GetParam();
    const XdgEnvironment environment = environmentOf(c);
    EXPECT_EQ(configFolder(environment), c.config);
    EXPECT_EQ(dataFolder(environment), c.data);
    EXPECT_EQ(LinuxFolders(environment).appDataFolder(), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XdgFolders,
    ::testing::Values(
        XdgCase{"Variables", "/x/cfg", "/x/dat", "/h", "/x/cfg/Ferrowick", "/x/dat/Ferrowick"},
        XdgCase{"TrailingSlash", "/x/cfg/", "/x/dat/", "/h", "/x/cfg/Ferrowick",
                "/x/dat/Ferrowick"},
        XdgCase{"Unset", std::nullopt, std::nullopt, "/h", "/h/.config/Ferrowick",
                "/h/.local/share/Ferrowick"},
        XdgCase{"Empty", "", "", "/h", "/h/.config/Ferrowick", "/h/.local/share/Ferrowick"},
        XdgCase{"RelativeIgnored", "cfg", "./dat", "/h", "/h/.config/Ferrowick",
                "/h/.local/share/Ferrowick"},
        XdgCase{"BlankInHome", std::nullopt, std::nullopt, "/home/A B",
                "/home/A B/.config/Ferrowick", "/home/A B/.local/share/Ferrowick"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XdgFoldersWithoutHome, FallBackToTheAccountsHomeFolder) {
    // All three paths are empty here. The outcome depends on the account that runs the test, so
    // only its shape can be checked: absolute, with the application's folder below .config.
    auto folder = configFolder(XdgEnvironment{});
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "Ferrowick");
    EXPECT_EQ(folder.parent_path().filename(), ".config");
}

}  // namespace
}  // namespace qm::platform
