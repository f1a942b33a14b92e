/*
 * Checks how a KeyValueList splits settings text into lines and finds values by key. Each test
 * loads literal text through loadFromText, then compares what value, contains, lineCount and lines
 * report. Tables of cases hold the rules, and a failing case prints its key or text.
 */
#include "engine/settings/key_value_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::engine {
namespace {

KeyValueList listOf(std::string_view text) {
    KeyValueList list;
    list.loadFromText(text);
    return list;
}

TEST(KeyValueList, LooksUpKeysAsTheSettingsFileRulesSay) {
    auto list = listOf(
        "PORT=3306\r\n"
        "AccessMode=1\r\n"
        "port=9999\r\n"
        "mysqlp=a=b==c\r\n"
        "alltables\r\n"
        "\r\n"
        "=no key\r\n"
        "host=\r\n"
        "oracleu = scott\r\n"
        "tables10=EMP\r\n"
        "tabledefonly= 1\r\n");
    struct Lookup {
        const char* key;
        const char* value;
        bool found;
    };
    // value gives an empty string both for a key with nothing after its "=" and for a key that is
    // absent, so each row also states what contains must say: "host" and "missing" differ only
    // there.
    const std::vector<Lookup> lookups = {
        {"accessmode", "1", true},                                 // other case, other order
        {"port", "3306", true},                                    // the first of two lines wins
        {"Port", "3306", true},       {"mysqlp", "a=b==c", true},  // everything after the first "="
        {"alltables", "", false},      // a line without "=" never matches
        {"host", "", true},            // present, empty
        {"oracleu", "", false},        // the key is not trimmed
        {"oracleu ", " scott", true},  // nor the value
        {"tables1", "", false},        // no prefix matching
        {"tables10", "EMP", true},    {"tabledefonly", " 1", true},
        {"missing", "", false},       {"", "no key", true},
    };
    for (const auto& l : lookups) {
        EXPECT_EQ(list.value(l.key), l.value) << '"' << l.key << '"';
        EXPECT_EQ(list.contains(l.key), l.found) << '"' << l.key << '"';
    }
}

TEST(KeyValueList, CountsEveryLineWhateverItsEnd) {
    struct Count {
        const char* text;
        size_t lines;
    };
    // A line end closes a line and opens no further one at the end of the text, so "a=1\r\n" is
    // one line and "a=1\r\n\r\n" two, the second empty. CR LF counts as a single end.
    const std::vector<Count> counts = {
        {"", 0},
        {"a=1", 1},
        {"a=1\r\n", 1},
        {"a=1\r\n\r\n", 2},
        {"a=1\rb=2\nc=3\r\nd=4", 4},
        {"\n\n\n", 3},
        {"a=1\n\rb=2", 3},  // LF then a lone CR: two line ends
    };
    for (const auto& c : counts) {
        EXPECT_EQ(listOf(c.text).lineCount(), c.lines) << c.text;
    }
    // The count alone would not show where the text was cut, so the lines themselves are compared;
    // "d=4" has no line end and must still be found.
    auto list = listOf("a=1\rb=2\nc=3\r\nd=4");
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"a=1", "b=2", "c=3", "d=4"}));
    EXPECT_EQ(list.value("d"), "4");
}

TEST(KeyValueList, LoadingReplacesTheWholeList) {
    auto list = listOf("a=1\r\nb=2\r\n");
    // Were the new text appended, the list would hold three lines and "a" would still be found.
    list.loadFromText("c=3");
    EXPECT_EQ(list.lineCount(), 1u);
    EXPECT_FALSE(list.contains("a"));
    EXPECT_EQ(list.value("c"), "3");
}

}  // namespace
}  // namespace qm::engine
