/*
 * Runs the file functions on a real scratch folder: three ways to write, reading a whole file,
 * making folders, and the texts of their errors. Results are checked through the test helpers and
 * Win32 attributes, so that a fault in writing cannot be hidden by a matching one in reading.
 * Failures arrive as exceptions, whose text errorOf hands back for comparison.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system_text.h"
#include "support/error_of.h"
#include "support/test_env.h"
#include "test_files.h"

namespace qm::platform {
namespace {

using test::errorOf;
using test::fileBytes;
using test::folderEntries;

// The file is only named here, not created. Tests that need it write it first, and the failure
// test relies on it being absent.
class WindowsFileIo : public ::testing::Test {
protected:
    test::ScratchDir scratch;
    // A name in two scripts and with a blank: it must reach the file system unchanged.
    std::filesystem::path file = scratch.path() / pathFromUtf8("fünf 汉字.qmset");
    // The same name as in file, kept as UTF-8 to compare with folder listings; change both
    // together.
    std::string fileName = "fünf 汉字.qmset";
};

TEST_F(WindowsFileIo, ReplaceWritesTheBytesUnderTheUnicodeNameAndLeavesNothingBeside) {
    // 80 and FF are not valid UTF-8, and the line break must stay two bytes: content passes
    // through without any text conversion.
    replaceFile(file, "first\r\n\x80\xFF", 0600);
    EXPECT_EQ(fileBytes(file), "first\r\n\x80\xFF");
    // Shorter than the first content, so a tail left over from it would show.
    replaceFile(file, "2", 0600);
    EXPECT_EQ(fileBytes(file), "2");
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{fileName});
}

TEST_F(WindowsFileIo, CreateOnceKeepsTheFirstContent) {
    EXPECT_TRUE(createFileOnce(file, "key one", 0600));
    // An existing file is reported by false, not by an exception.
    EXPECT_FALSE(createFileOnce(file, "key two", 0600));
    EXPECT_EQ(fileBytes(file), "key one");
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{fileName});
}

TEST_F(WindowsFileIo, OverwriteCutsALongerFileAndKeepsAHiddenOne) {
    test::putBytes(file, std::string(1000, 'x'));
    // Windows refuses CREATE_ALWAYS on a hidden file unless the call names that attribute, and a
    // fresh file put in its place would lose it.
    ASSERT_NE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    overwriteFile(file, "a=1\r\n", 0666);
    EXPECT_EQ(fileBytes(file), "a=1\r\n");
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFileIo, ReadGivesEveryByte) {
    std::string bytes(200000, '\0');
    // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once, zero
    // included.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    test::putBytes(file, bytes);
    EXPECT_EQ(readWholeFile(file), bytes);
}

TEST_F(WindowsFileIo, FailuresNameThePathInUtf8AndTheSystemsReason) {
    // Here the parent folder is missing, which Windows reports as ERROR_PATH_NOT_FOUND; a missing
    // file in an existing folder gives ERROR_FILE_NOT_FOUND.
    const auto missingFolder = scratch.path() / pathFromUtf8("nicht da") / pathFromUtf8("汉.log");
    const std::string shown = utf8Of(missingFolder);
    EXPECT_EQ(errorOf([&] { readWholeFile(file); }),
              "Cannot open file \"" + utf8Of(file) + "\". " + windowsReason(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(errorOf([&] { replaceFile(missingFolder, "x", 0600); }),
              "Cannot create file \"" + shown + "\". " + windowsReason(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(errorOf([&] { createFileOnce(missingFolder, "x", 0600); }),
              "Cannot create file \"" + shown + "\". " + windowsReason(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(errorOf([&] { overwriteFile(missingFolder, "x", 0600); }),
              "Cannot create file \"" + shown + "\". " + windowsReason(ERROR_PATH_NOT_FOUND));
    // The expected messages use utf8Of as well, so this checks its result by itself.
    EXPECT_NE(shown.find("nicht da\\汉.log"), std::string::npos) << shown;
}

TEST_F(WindowsFileIo, MakesEveryMissingLevelOfAFolder) {
    const auto folder =
        scratch.path() / pathFromUtf8("a b") / pathFromUtf8("fünf") / pathFromUtf8("汉字");
    makePrivateFolders(folder);
    makePrivateFolders(folder);  // all there: nothing to do
    EXPECT_NE(::GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    replaceFile(folder / L"x", "x", 0600);
    EXPECT_EQ(fileBytes(folder / L"x"), "x");
}

TEST_F(WindowsFileIo, AFileInTheWayOfAFolderIsNamed) {
    test::putBytes(file, "");
    // The message names the file that blocks the way, not the inner folder that was asked for.
    EXPECT_EQ(errorOf([&] { makePrivateFolders(file / L"inner"); }),
              "Cannot create folder \"" + utf8Of(file) + "\". " + windowsReason(ERROR_DIRECTORY));
}

TEST(WindowsReason, IsTheSystemsTextOnOneLineOrTheNumber) {
    const std::string reason = windowsReason(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
    EXPECT_NE(reason.back(), ' ');
    EXPECT_EQ(reason.find("System error"), std::string::npos) << reason;
    // A number the system has no text for is shown in decimal: 0xDEAD is 57005.
    EXPECT_EQ(windowsReason(0xDEADu), "System error 57005.");
}

}  // namespace
}  // namespace qm::platform
