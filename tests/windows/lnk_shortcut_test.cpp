/*
 * Writes shortcut files and loads them back through the shell's own COM objects, so the checks see
 * what Windows would start. The fixture enters a COM apartment around each of its tests because
 * readLink needs one. The apartment test at the end stays outside the fixture, as it must begin on
 * a thread without COM. Failed writes are judged by their message and by what is left in the
 * scratch folder.
 */
#include "platform/windows_lnk_shortcut.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/windows_message.h"
#include "platform/windows_services.h"
#include "support/error_of.h"
#include "support/test_env.h"
#include "test_files.h"

namespace qm::platform {
namespace {

using Microsoft::WRL::ComPtr;

// A field stays empty when the shell cannot supply it, so the comparison in the test then fails.
struct LinkContent {
    std::wstring target;
    std::wstring arguments;
    std::wstring workingFolder;
};

// What the shell itself reads from a link file.
LinkContent readLink(const std::filesystem::path& file) {
    LinkContent content;
    ComPtr<IShellLinkW> link;
    // Both pointers release their objects when readLink returns, which is before TearDown leaves
    // the apartment.
    ComPtr<IPersistFile> persist;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&link))) ||
        FAILED(link.As(&persist)) || FAILED(persist->Load(file.c_str(), STGM_READ))) {
        // ASSERT macros cannot be used in a function that returns a value, so this marks the test
        // as failed and returns empty content.
        ADD_FAILURE() << "cannot load " << utf8Of(file);
        return content;
    }
    // Room for 32767 characters, the longest path Windows handles, and the closing zero.
    std::vector<wchar_t> text(32768);
    const int room = static_cast<int>(text.size());
    // SLGP_RAWPATH asks for the path as stored, without environment variables expanded.
    if (SUCCEEDED(link->GetPath(text.data(), room, nullptr, SLGP_RAWPATH)))
        content.target = text.data();
    if (SUCCEEDED(link->GetArguments(text.data(), room)))
        content.arguments = text.data();
    if (SUCCEEDED(link->GetWorkingDirectory(text.data(), room)))
        content.workingFolder = text.data();
    return content;
}

// A path in double quotes, as the shortcut builder hands it over.
std::string quoted(const std::string& path) {
    // Nothing needs escaping, since a Windows file name cannot contain a double quote.
    std::string text = "\"";
    text += path;
    text += '"';
    return text;
}

class LnkShortcut : public ::testing::Test {
protected:
    void SetUp() override {
        // Every successful entry, S_FALSE included, has to be matched by one CoUninitialize, which
        // TearDown makes.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { ::CoUninitialize(); }

    test::ScratchDir scratch;
    LnkShortcutWriter writer;
    // The running test program serves as a target that really exists.
    std::filesystem::path program = programPath();
    // Never created: the writer gets this path only as text within the arguments. It must be
    // declared before arguments, which is built from it.
    std::filesystem::path settings =
        scratch.path() / pathFromUtf8("zwei Wörter") / pathFromUtf8("fünf 汉字.qmset");
    std::string arguments = quoted(utf8Of(settings));
};

TEST_F(LnkShortcut, StartsTheProgramWithTheQuotedSettingsPathInItsFolder) {
    const auto link = scratch.path() / pathFromUtf8("Nächtlich 汉字.lnk");
    writer.write(program, arguments, link);
    const LinkContent content = readLink(link);
    EXPECT_EQ(content.target, program.wstring());
    // The quotes must survive in the link, or the blank in "zwei Wörter" would split the path into
    // two arguments.
    EXPECT_EQ(content.arguments, L"\"" + settings.wstring() + L"\"");
    // The writer is not given a working folder; it derives it from the program's path.
    EXPECT_EQ(content.workingFolder, program.parent_path().wstring());
}

TEST_F(LnkShortcut, ReplacesAnOldLinkAndLeavesNothingBeside) {
    const auto link = scratch.path() / L"run.lnk";
    writer.write(program, "\"old.qmset\"", link);
    writer.write(program, arguments, link);
    EXPECT_EQ(readLink(link).arguments, L"\"" + settings.wstring() + L"\"");
    EXPECT_EQ(test::folderEntries(scratch.path()), std::vector<std::string>{"run.lnk"});
}

TEST_F(LnkShortcut, AFailureNamesTheLinkAndWhy) {
    // The parent folder does not exist, and the empty listing at the end shows that the writer
    // does not make it.
    const auto link = scratch.path() / pathFromUtf8("kein Ordner") / pathFromUtf8("fünf.lnk");
    const std::string message = test::errorOf([&] { writer.write(program, arguments, link); });
    const std::string prefix = "Cannot create file \"" + utf8Of(link) + "\". ";
    ASSERT_TRUE(message.starts_with(prefix)) << message;
    // The exact reason is left open; it only has to be there and be more than a bare error number.
    EXPECT_GT(message.size(), prefix.size()) << message;
    EXPECT_EQ(message.find("System error"), std::string::npos) << message;
    EXPECT_EQ(test::folderEntries(scratch.path()), std::vector<std::string>{});
}

TEST_F(LnkShortcut, ALinkThatCannotTakeThePlaceOfAFolderLeavesNoStagedFile) {
    const auto link = scratch.path() / pathFromUtf8("Ordner fünf.lnk");
    // A folder already holds the link's name, so the write fails although the parent exists. The
    // folder itself must survive.
    ASSERT_TRUE(std::filesystem::create_directory(link));
    const std::string message = test::errorOf([&] { writer.write(program, arguments, link); });
    EXPECT_TRUE(message.starts_with("Cannot create file \"" + utf8Of(link) + "\". ")) << message;
    EXPECT_EQ(test::folderEntries(scratch.path()), std::vector<std::string>{"Ordner fünf.lnk"});
}

TEST(LnkShortcutApartment, WorksOnAThreadWithoutComAndLeavesItSo) {
    test::ScratchDir scratch;
    const auto link = scratch.path() / L"a.lnk";
    LnkShortcutWriter().write(programPath(), "\"x.qmset\"", link);
    // For a missing file the call returns INVALID_FILE_ATTRIBUTES, which has all bits set, so this
    // fails then too.
    EXPECT_EQ(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Had the writer left its apartment entered, this would be S_FALSE.
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(result, S_OK);
    // A failed entry, such as RPC_E_CHANGED_MODE, must not be paired with CoUninitialize.
    if (SUCCEEDED(result))
        ::CoUninitialize();
}

}  // namespace
}  // namespace qm::platform
