// The live line cut to the terminal's width: by display columns, between characters.
#include <gtest/gtest.h>

#include "batch/terminal_cut.h"

namespace qm::test {
namespace {

using batch::columnsOf;
using batch::cutToColumns;

TEST(TerminalCut, KeepsWholeCharactersThatFitTheColumns) {
    struct Case {
        const char* what;
        std::string line;
        int columns;
        std::string kept;
    };
    const Case cases[] = {
        {"a line that fits", "Insert table EMP: 100 rows", 40, "Insert table EMP: 100 rows"},
        {"exactly as wide as the terminal", "abcde", 5, "abcde"},
        {"one column too many", "abcdef", 5, "abcde"},
        {"no room at all", "abc", 0, ""},
        {"an empty line", "", 10, ""},
        // "ü" is two bytes, one column: cut after whole characters only.
        {"two-byte letters", "Mitarbeiterübersicht", 12, "Mitarbeiterü"},
        {"no half of a two-byte letter", "\xC3\xBC\xC3\xBC\xC3\xBC", 2, "\xC3\xBC\xC3\xBC"},
        // CJK ideographs take two columns each: 5 columns hold two of them, not two and a half.
        {"wide characters", "\xE5\x91\x98\xE5\xB7\xA5\xE8\xA1\xA8", 5, "\xE5\x91\x98\xE5\xB7\xA5"},
        {"a wide character that would stand half out", "ab\xE5\x91\x98", 3, "ab"},
        {"fullwidth forms", "\xEF\xBC\xA1\xEF\xBC\xA2", 3, "\xEF\xBC\xA1"},
        {"hangul", "\xED\x95\x9C\xEA\xB8\x80x", 4, "\xED\x95\x9C\xEA\xB8\x80"},
        {"an emoji, four bytes and two columns", "\xF0\x9F\x93\xA6 box", 3, "\xF0\x9F\x93\xA6 "},
        // A combining mark takes no column and stays with the letter before it.
        {"a combining mark after the last letter", "ae\xCC\x81x", 2, "ae\xCC\x81"},
        {"a zero-width joiner",
         "a\xE2\x80\x8D"
         "b",
         2,
         "a\xE2\x80\x8D"
         "b"},
        // A table name may hold anything: nothing reaches the terminal as a command.
        {"a line feed in a table name", "Insert table A\nB: 1 rows", 40,
         "Insert table A?B: 1 rows"},
        {"an escape sequence in a table name", "T\x1B[2J", 10, "T?[2J"},
        {"a carriage return, tab and delete", "a\rb\tc\x7F", 10, "a?b?c?"},
        {"a C1 control (CSI)",
         "a\xC2\x9B"
         "2J",
         10, "a?2J"},
        // Bytes that are no UTF-8 count one column each, shown as '?'.
        {"a stray continuation byte",
         "a\x80"
         "b",
         10, "a?b"},
        {"a lone lead byte at the end", "ab\xE5\x91", 10, "ab??"},
        {"a too long form of '/'", "\xC0\xAF", 10, "??"},
        {"an encoded surrogate", "\xED\xA0\x80", 10, "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 10, "????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cutToColumns(c.line, c.columns), c.kept);
    }
}

TEST(TerminalCut, ColumnsOfCharacters) {
    struct Case {
        char32_t c;
        int columns;
    };
    const Case cases[] = {
        {U'a', 1},      {U'\u00FC', 1}, {U'\u0416', 1},     {U'\u2500', 1},  // ü, Ж, box line
        {U'\u0301', 0}, {U'\u200B', 0}, {U'\uFE0F', 0},                      // marks, ZWSP, VS16
        {U'\u1100', 2}, {U'\u3000', 2}, {U'\u3042', 2},     {U'\u4E00', 2},  // jamo, ideographic
        {U'\uAC00', 2}, {U'\uFF21', 2}, {U'\U0001F600', 2}, {U'\U00020000', 2},
        {U'\u303F', 1}, {U'\uFF61', 1},  // the narrow ones at the edge of wide blocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(columnsOf(c.c), c.columns);
    }
}

}  // namespace
}  // namespace qm::test
