// The program's command line and where it finds its help page.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "app/command_line.h"
#include "app/help_page.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

// Only the first argument decides: --help followed by a settings file still asks for help, but
// --help after a settings file does not, and the short form -h is not recognised.
TEST(CommandLine, OnlyAFirstHelpOrVersionIsAnOption) {
    using app::InfoOption;
    const std::pair<std::vector<std::string>, std::optional<InfoOption>> cases[] = {
        {{}, std::nullopt},
        {{"--help"}, InfoOption::Help},
        {{"--version"}, InfoOption::Version},
        {{"--help", "x.qmset"}, InfoOption::Help},
        {{"nightly.qmset"}, std::nullopt},
        {{"nightly.qmset", "--help"}, std::nullopt},
        {{"-h"}, std::nullopt},
    };
    for (const auto& [args, expected] : cases) {
        // The check for an empty list is needed because front() on an empty vector is undefined.
        EXPECT_EQ(app::infoOption(args), expected) << (args.empty() ? "" : args.front());
    }
}

TEST(CommandLine, UsageNamesTheArgumentAndWhereThingsLive) {
    const std::string text =
        app::usageText("/home/u/.config/Ferrowick/Quillmere.conf", "/opt/q/docs/help.html");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(text.rfind("Usage: quillmere [SETTINGS.qmset]\n", 0), 0u);
    EXPECT_NE(text.find("/home/u/.config/Ferrowick/Quillmere.conf"), std::string::npos);
    EXPECT_NE(text.find("/opt/q/docs/help.html"), std::string::npos);
    EXPECT_EQ(app::versionText(), "Quillmere 4.0\n");
}

// The percent sign must itself be escaped, so 100% becomes 100%25, and a bare # or ? would start a
// fragment or a query. The letter ü turns into its two UTF-8 bytes, %C3%BC, while slashes stay as
// they are.
TEST(HelpPage, FileUrlEscapesWhatAnAddressCannotHold) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/quillmere/docs/help.html", "file:///opt/quillmere/docs/help.html"},
        {"/home/u/My Runs/help.html", "file:///home/u/My%20Runs/help.html"},
        {"/home/u/100%/#1?.html", "file:///home/u/100%25/%231%3F.html"},
        {"/home/jürgen/help.html", "file:///home/j%C3%BCrgen/help.html"},
    };
    for (const auto& [path, url] : cases)
        EXPECT_EQ(app::fileUrl(path), url) << path;
}

// Goes through three states of one folder tree: no page, a page in the share folder only, then
// both. The last shows that the page beside the program wins while the shared one still exists.
TEST(HelpPage, BesideTheProgramFirstThenTheShareFolder) {
    ScratchDir dir;
    const auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    // None there yet: the first place, where the build would have put it.
    EXPECT_EQ(app::helpPagePath(bin), (bin / "docs" / "help.html").lexically_normal());

    const auto shared = dir.path() / "share" / "quillmere" / "help.html";
    std::filesystem::create_directories(shared.parent_path());
    // The temporary stream closes at the end of the statement, so the page is on disk before the
    // next lookup.
    std::ofstream(shared) << "<html></html>";
    // A page that exists is expected with links and dots resolved; canonical() would fail for the
    // missing page above, which is why that check normalises the text alone.
    EXPECT_EQ(app::helpPagePath(bin), std::filesystem::canonical(shared));

    const auto beside = bin / "docs" / "help.html";
    std::filesystem::create_directories(beside.parent_path());
    std::ofstream(beside) << "<html></html>";
    EXPECT_EQ(app::helpPagePath(bin), std::filesystem::canonical(beside));
}

}  // namespace
}  // namespace qm::test
