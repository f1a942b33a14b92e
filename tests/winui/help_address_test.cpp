// The help page's address on Windows: a drive path becomes file:///C:/..., and a folder
// name outside the ANSI code page keeps its letters (as UTF-8, escaped).
#include <gtest/gtest.h>

#include "app/help_page.h"
#include "platform/system_text.h"

namespace qm::test {
namespace {

TEST(HelpAddress, DrivePathsAndAnyLetters) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\Quillmere\\docs\\help.html",
         "file:///C:/Program%20Files/Quillmere/docs/help.html"},
        {"D:\\Tools\\Jürgen\\docs\\help.html", "file:///D:/Tools/J%C3%BCrgen/docs/help.html"},
        {"C:\\Инструменты\\help.html",
         "file:///C:/%D0%98%D0%BD%D1%81%D1%82%D1%80%D1%83%D0%BC%D0%B5%D0%BD%D1%82%D1%8B/help.html"},
    };
    for (const auto& [path, url] : cases)
        EXPECT_EQ(app::fileUrl(platform::pathFromUtf8(path)), url) << path;
}

}  // namespace
}  // namespace qm::test
