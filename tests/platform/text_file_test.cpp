/*
 * Checks the text file writer, the reader and the helper that swaps file extensions. The writer
 * tests compare raw bytes on disk, and the reader tests go the other way, putting raw bytes in
 * place and comparing the UTF-8 that comes back. Failure tests compare the whole message, with the
 * system's reason supplied by a shared helper so that the expectation follows the platform.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fs_probe.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "support/error_of.h"
#include "support/system_reason.h"
#include "support/test_env.h"

namespace qm::platform {
namespace {

using test::errorOf;
using test::Failure;
using test::reasonFor;

// Gives each test its own scratch folder. The file path is only a name at first, so a test decides
// whether a file, a folder or nothing is there.
class TextFileTest : public ::testing::Test {
protected:
    test::ScratchDir scratch;
    std::filesystem::path file = scratch.path() / "run.qmset";
};

// On Linux in UTF-8; on Windows in the ANSI code page, which is Windows-1252 for the
// tests (Wine's under a UTF-8 locale), as every character has a code there.
TEST_F(TextFileTest, WriterEndsEveryLineWithCrLfAndWritesNoMark) {
    writeTextFile(file, {"accessmode=0", "", "character_set=utf8", "host=Zürich"});
#ifdef _WIN32
    // An assertion rather than an expectation, since the byte compared below would be meaningless
    // under another code page.
    ASSERT_EQ(::GetACP(), 1252u) << "the tests expect Windows-1252 as the ANSI code page";
    const std::string zurich = "Z\xFCrich";
#else
    const std::string zurich = "Z\xC3\xBCrich";
#endif
    EXPECT_EQ(test::fileBytes(file),
              "accessmode=0\r\n\r\ncharacter_set=utf8\r\nhost=" + zurich + "\r\n");
}

TEST_F(TextFileTest, WriterReplacesALongerFile) {
    // The old content is far longer than the new, so any bytes left over from it would show. An
    // empty list of lines must then leave an empty file, not a single line end.
    test::putBytes(file, std::string(1000, 'x'));
    writeTextFile(file, {"a=1"});
    EXPECT_EQ(test::fileBytes(file), "a=1\r\n");
    writeTextFile(file, {});
    EXPECT_EQ(test::fileBytes(file), "");
}

TEST_F(TextFileTest, WriterFailureNamesPathAndReason) {
    auto missing = scratch.path() / "no such folder" / "x.log";
    EXPECT_EQ(
        errorOf([&] { writeTextFile(missing, {"a"}); }),
        "Cannot create file \"" + utf8Of(missing) + "\". " + reasonFor(Failure::NoSuchFolder));
    // The path now belongs to a folder, so the same call must fail with a different reason.
    std::filesystem::create_directory(file);
    EXPECT_EQ(errorOf([&] { writeTextFile(file, {"a"}); }),
              "Cannot create file \"" + utf8Of(file) + "\". " + reasonFor(Failure::IsAFolder));
}

// One input file: the raw bytes on disk and the UTF-8 text expected from reading them.
struct Decoding {
    const char* name;
    std::string bytes;
    std::string text;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Decoding& c, std::ostream* os) {
    *os << c.name;
}

class TextFileReading : public TextFileTest, public ::testing::WithParamInterface<Decoding> {};

TEST_P(TextFileReading, GivesUtf8) {
    test::putBytes(file, GetParam().bytes);
    EXPECT_EQ(readTextFile(file), GetParam().text);
}

// A byte order mark settles the encoding, and broken parts then become U+FFFD. Without a mark,
// bytes that are not strict UTF-8 make the whole text be read as Windows-1252, so E2 82 at the end
// turns into two characters. The surrogate pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
// U+1F600. Explicit lengths keep embedded NULs, and literals are split where a following letter
// such as b would otherwise be taken into the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Files, TextFileReading,
    ::testing::Values(
        Decoding{"Empty", "", ""},
        Decoding{"Utf8", "host=Z\xC3\xBCrich\r\n", "host=Z\xC3\xBCrich\r\n"},
        Decoding{"Utf8Bom", "\xEF\xBB\xBFport=3306\r\nhost=\xE2\x82\xAC\r\n",
                 "port=3306\r\nhost=\xE2\x82\xAC\r\n"},
        Decoding{"Utf8BomOnly", "\xEF\xBB\xBF", ""},
        Decoding{"Utf8BomBrokenSequence",
                 "\xEF\xBB\xBF"
                 "a\xFF"
                 "b",
                 "a\xEF\xBF\xBD"
                 "b"},
        Decoding{"Utf16LeBom", std::string("\xFF\xFEk\0=\0\xFC\0\r\0\n\0", 12), "k=\xC3\xBC\r\n"},
        Decoding{"Utf16BeBom", std::string("\xFE\xFF\0k\0=\x20\xAC\0\r", 10), "k=\xE2\x82\xAC\r"},
        Decoding{"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
                 "\xF0\x9F\x98\x80"},
        Decoding{"Utf16LoneSurrogates",
                 std::string("\xFF\xFE\x3D\xD8"
                             "a\0\x00\xDE",
                             8),
                 "\xEF\xBF\xBD"
                 "a\xEF\xBF\xBD"},
        Decoding{"Utf16HighSurrogateAtEnd",
                 std::string("\xFF\xFE"
                             "a\0\x3D\xD8",
                             6),
                 "a\xEF\xBF\xBD"},
        Decoding{"Utf16OddByte",
                 std::string("\xFF\xFE"
                             "a\0b",
                             5),
                 "a\xEF\xBF\xBD"},
        Decoding{"MixedLineEndsKept", "a=1\rb=2\nc=3\r\n\r\n", "a=1\rb=2\nc=3\r\n\r\n"},
        Decoding{"AnsiFallback", "oraclep=caf\xE9 \x80 \x9F",
                 "oraclep=caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8"},
        Decoding{"AnsiUnassignedCodes", "\x81\x8D\x8F\x90\x9D",
                 "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        Decoding{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        Decoding{"EncodedSurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        Decoding{"TruncatedUtf8IsNotUtf8", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, ReaderFailureNamesPathAndReason) {
    EXPECT_EQ(errorOf([&] { readTextFile(file); }),
              "Cannot open file \"" + utf8Of(file) + "\". " + reasonFor(Failure::NoSuchFile));
    // With a folder at the path, the reader must report an error rather than return empty text.
    std::filesystem::create_directory(file);
    EXPECT_EQ(errorOf([&] { readTextFile(file); }),
              "Cannot open file \"" + utf8Of(file) + "\". " + reasonFor(Failure::IsAFolder));
}

struct ExtensionCase {
    const char* path;
    const char* expected;
};

TEST(ReplaceExtension, ReplacesOnlyTheLastExtensionOfTheFileName) {
    // A dot in a folder name must not count as the start of an extension, as in /my.runs/nightly.
    // A name ending in a dot has that dot replaced, so "trailing." becomes "trailing.log" with one
    // dot.
    const std::vector<ExtensionCase> cases = {
        {"/runs/nightly.qmset", "/runs/nightly.log"},
        {"/runs/x.y.qmset", "/runs/x.y.log"},
        {"/runs/nightly", "/runs/nightly.log"},
        {"/my.runs/nightly", "/my.runs/nightly.log"},
        {"/my.runs/nightly.lnk", "/my.runs/nightly.log"},
        {"relative name.desktop", "relative name.log"},
        {"/runs/trailing.", "/runs/trailing.log"},
        {"/runs/already.log", "/runs/already.log"},
    };
    // Compares as paths and prints the input, since one test runs all the cases in a loop.
    for (const auto& c : cases) {
        EXPECT_EQ(replaceExtension(c.path, ".log"), std::filesystem::path(c.expected)) << c.path;
    }
}

}  // namespace
}  // namespace qm::platform
