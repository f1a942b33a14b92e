// Text files on Windows: the ANSI code page when the text fits, UTF-8 with a mark when not.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/windows_code_page.h"
#include "support/test_env.h"
#include "test_files.h"

namespace qm::platform {
namespace {

constexpr unsigned kWestern = 1252;
constexpr unsigned kCyrillic = 1251;
constexpr unsigned kChinese = 936;
constexpr unsigned kUtf8 = 65001;
// The three bytes of the UTF-8 byte-order mark. Expected values below put it in front where the
// code page's own bytes will not do.
const std::string kMark = "\xEF\xBB\xBF";

// A row of the encoding table. The text is UTF-8, and an empty string in bytes is a real result,
// not the same as nothing.
struct Encoding {
    const char* name;
    std::string text;
    unsigned codePage;
    std::optional<std::string> bytes;  // nothing: the text does not fit the code page
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Encoding. A failure then shows the row's name, not a dump of the struct.
void PrintTo(const Encoding& c, std::ostream* os) {
    *os << c.name;
}

class CodePageEncoding : public ::testing::TestWithParam<Encoding> {};

// Both sides are optionals, so a refused text matches only nullopt, and the empty text has to come
// back as a present but empty string.
TEST_P(CodePageEncoding, GivesTheCodePagesOwnBytesOrNothing) {
    EXPECT_EQ(utf8ToCodePage(GetParam().text, GetParam().codePage), GetParam().bytes);
}

// Single-byte pages give one byte per character, such as ü as FC on 1252, while 936 takes two for
// each Chinese one: 汉字 becomes BA BA D7 D6. The last row ends in C3, a UTF-8 lead byte without its
// continuation byte, and must be refused rather than patched.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageEncoding,
    ::testing::Values(Encoding{"Latin1On1252", "Zürich café ß", kWestern, "Z\xFCrich caf\xE9 \xDF"},
                      Encoding{"EuroAndQuotesOn1252", "€ „x“", kWestern, "\x80 \x84x\x93"},
                      Encoding{"EmptyText", "", kWestern, ""},
                      // WideCharToMultiByte would write "a" here unless told not to
                      Encoding{"BestFitLookAlikeRefused", "ā", kWestern, std::nullopt},
                      Encoding{"CyrillicOn1252Refused", "Привет", kWestern, std::nullopt},
                      Encoding{"CyrillicOn1251", "Привет", kCyrillic, "\xCF\xF0\xE8\xE2\xE5\xF2"},
                      Encoding{"LatinUmlautOn1251Refused", "fünf", kCyrillic, std::nullopt},
                      Encoding{"ChineseOn936", "汉字", kChinese, "\xBA\xBA\xD7\xD6"},
                      Encoding{"ChineseOn1252Refused", "汉字", kWestern, std::nullopt},
                      Encoding{"AQuestionMarkStaysOne", "why?", kWestern, "why?"},
                      Encoding{"AnythingOnUtf8", "汉 ü Я", kUtf8, "汉 ü Я"},
                      Encoding{"BrokenUtf8Refused", "a\xC3", kWestern, std::nullopt}));

TEST(CodePageDecoding, ReadsEachCodePagesOwnBytes) {
    EXPECT_EQ(codePageToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2", kCyrillic), "Привет");
    // The same six bytes as above: a wrong code page gives other letters and no error, so the
    // caller has to know the right one.
    EXPECT_EQ(codePageToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2", kWestern), "Ïðèâåò");
    EXPECT_EQ(codePageToUtf8("\x80 \x84x\x93", kWestern), "€ „x“");
    EXPECT_EQ(codePageToUtf8("\xBA\xBA\xD7\xD6", kChinese), "汉字");
    // The five codes Windows-1252 leaves free stand for the control characters of their
    // number, as the Linux build reads them.
    EXPECT_EQ(codePageToUtf8("\x81\x8D", kWestern), "\xC2\x81\xC2\x8D");
}

// Unlike Encoding, bytes is not optional, since a text that does not fit the code page is still
// written, as UTF-8 behind the mark.
struct TextFileCase {
    const char* name;
    std::string text;
    unsigned codePage;
    std::string bytes;
};

void PrintTo(const TextFileCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFileBytes : public ::testing::TestWithParam<TextFileCase> {};

// Reads back the bytes just produced, so writer and reader are held to the same rules for when the
// mark is needed.
TEST_P(TextFileBytes, AreTheCodePagesWhenTheTextFitsAndReadBackTheSame) {
    const auto& c = GetParam();
    const std::string bytes = textFileBytes(c.text, c.codePage);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(textOfFileBytes(bytes, c.codePage), c.text);
}

// Latin1On1252 needs no mark: FC before "r" is not valid UTF-8, so the reader falls through to the
// code page and finds ü again. ASCII is the same bytes either way. On a UTF-8 system the code page
// already holds every character, so no mark is written there.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFileBytes,
    ::testing::Values(
        TextFileCase{"Ascii", "host=db1\r\n", kWestern, "host=db1\r\n"},
        TextFileCase{"Latin1On1252", "host=Zürich\r\n", kWestern, "host=Z\xFCrich\r\n"},
        TextFileCase{"ChineseOn1252", "tables1=汉字\r\n", kWestern, kMark + "tables1=汉字\r\n"},
        TextFileCase{"CyrillicOn1251", "Таблица\r\n", kCyrillic,
                     "\xD2\xE0\xE1\xEB\xE8\xF6\xE0\r\n"},
        TextFileCase{"CyrillicOn1252", "Таблица\r\n", kWestern, kMark + "Таблица\r\n"},
        TextFileCase{"ChineseOnUtf8System", "汉字\r\n", kUtf8, "汉字\r\n"},
        // In Windows-1252 these would be C3 BC, which reads as UTF-8 "ü"
        TextFileCase{"CodePageBytesThatLookLikeUtf8", "Ã¼\r\n", kWestern, kMark + "Ã¼\r\n"},
        // In Windows-1252 these would be FF FE, a UTF-16 byte-order mark
        TextFileCase{"CodePageBytesThatLookLikeAMark", "ÿþ=1\r\n", kWestern, kMark + "ÿþ=1\r\n"},
        TextFileCase{"Empty", "", kWestern, ""}));

TEST(TextFileReading, FollowsTheMarkThenUtf8ThenTheCodePage) {
    // D2 opens a two-byte UTF-8 sequence, but E0 cannot continue it. The bytes are thus not UTF-8,
    // and the code page decides.
    EXPECT_EQ(textOfFileBytes("\xD2\xE0\xE1", kCyrillic), "Таб");
    EXPECT_EQ(textOfFileBytes("\xD2\xE0\xE1", kWestern), "Òàá");
    // Valid UTF-8 without a mark (a file of the Linux build) is UTF-8 on any code page.
    EXPECT_EQ(textOfFileBytes("Z\xC3\xBCrich", kCyrillic), "Zürich");
    // After the mark the code page no longer counts: the stray FC becomes the replacement
    // character U+FFFD, not the ü of 1252.
    EXPECT_EQ(textOfFileBytes(kMark + "Z\xFC", kWestern), "Z\xEF\xBF\xBD");
    // FF FE marks little-endian UTF-16: 41 00 is A and 14 04 is Д. The literal is split because a
    // \x escape would swallow the A as a hex digit, and the length is given because of the zero
    // byte inside.
    EXPECT_EQ(textOfFileBytes(std::string("\xFF\xFE"
                                          "A\0\x14\x04",
                                          6),
                              kWestern),
              "AД");
}

class TextFilesOfTheSystem : public ::testing::Test {
protected:
    test::ScratchDir scratch;
    // Built from scratch, so it has to be declared after it.
    std::filesystem::path file = scratch.path() / L"run.log";
};

TEST_F(TextFilesOfTheSystem, WriterAndReaderUseTheAnsiCodePage) {
    // The expected bytes below are worked out with GetACP, so the rest means nothing if the two
    // disagree.
    ASSERT_EQ(ansiCodePage(), ::GetACP());
    const std::vector<std::string> lines = {"host=Zürich", "oracleu=Пётр", "tables1=汉字"};
    writeTextFile(file, {lines[0]});
    EXPECT_EQ(test::fileBytes(file), textFileBytes("host=Zürich\r\n", ::GetACP()));
    // Writes over the one-line file. With Cyrillic and Chinese added, the text may no longer fit
    // the system's code page, and the encoding of the whole file changes with it.
    writeTextFile(file, lines);
    EXPECT_EQ(test::fileBytes(file), textFileBytes(text::join(lines, "\r\n") + "\r\n", ::GetACP()));
    EXPECT_EQ(readTextFile(file), "host=Zürich\r\noracleu=Пётр\r\ntables1=汉字\r\n");

    // C0 occurs in no valid UTF-8 and there is no mark, so the reader is left with the code page.
    test::putBytes(file, "\xC0\xE9\xFC");
    EXPECT_EQ(readTextFile(file), codePageToUtf8("\xC0\xE9\xFC", ::GetACP()));
}

}  // namespace
}  // namespace qm::platform
