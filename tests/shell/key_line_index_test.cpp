// The key index of long key=value lists answers as the plain lookup does, also while the
// list grows.
#include "shell/key_line_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/english_texts.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

const Lines kLines = {
    "PORT=3306",
    "AccessMode=1",
    "port=9999",
    "mysqlp=a=b==c",
    "alltables",
    "",
    "=no key",
    "host=",
    "oracleu = scott",
    "tables10=EMP",
    "Tables10=DEPT",
    "\xC3\x84pfel=upper",
    "\xC3\xA4pfel=lower",
    "tables1=JOBS",
};

const char* const kKeys[] = {
    "accessmode",
    "ACCESSMODE",
    "port",
    "Port",
    "mysqlp",
    "alltables",
    "",
    "host",
    "oracleu",
    "oracleu ",
    "tables1",
    "tables10",
    "TABLES10",
    "tables",
    "missing",
    // Only ASCII letters fold: the capital umlaut is another key than the small one.
    "\xC3\x84pfel",
    "\xC3\xA4pfel",
    "\xC3\xA4PFEL",
};

TEST(KeyLineIndex, AnswersAsThePlainLookup) {
    shell::KeyLineIndex index;
    for (const char* key : kKeys)
        EXPECT_EQ(index.value(kLines, key), shell::lookupText(kLines, key)) << '"' << key << '"';
    // A few answers spelled out, so that the two cannot agree on a wrong rule.
    EXPECT_EQ(index.value(kLines, "Port"), "3306");
    EXPECT_EQ(index.value(kLines, "TABLES10"), "EMP");
    EXPECT_EQ(index.value(kLines, "mysqlp"), "a=b==c");
    EXPECT_EQ(index.value(kLines, ""), "no key");
    EXPECT_EQ(index.value(kLines, "alltables"), "");
    EXPECT_EQ(index.value(kLines, "\xC3\xA4pfel"), "lower");
}

TEST(KeyLineIndex, FollowsTheListAsItChanges) {
    shell::KeyLineIndex index;
    Lines lines = {"a=1", "b=2"};
    EXPECT_EQ(index.value(lines, "c"), "");
    struct Step {
        const char* what;
        Lines lines;   // the list from now on
        bool rebuild;  // handed to rebuild() first
        const char* key;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {"a key added after the first lookup is found", {"a=1", "b=2", "C=3"}, false, "c", "3"},
        {"an added line does not win over an earlier one",
         {"a=1", "b=2", "C=3", "A=late"},
         false,
         "a",
         "1"},
        {"a line without = added, then its key",
         {"a=1", "b=2", "C=3", "A=late", "d", "D=4"},
         false,
         "d",
         "4"},
        {"a shorter list is indexed anew", {"c=new"}, false, "c", "new"},
        {"a key of the longer list is gone", {"c=new"}, false, "a", ""},
        {"a list replaced by one as long after rebuild", {"x=9"}, true, "x", "9"},
        {"and the replaced key is gone", {"x=9"}, false, "c", ""},
    };
    for (const Step& s : steps) {
        lines = s.lines;
        if (s.rebuild)
            index.rebuild();
        EXPECT_EQ(index.value(lines, s.key), s.expected) << s.what;
        EXPECT_EQ(index.value(lines, s.key), shell::lookupText(lines, s.key)) << s.what;
    }
}

}  // namespace
}  // namespace qm::test
