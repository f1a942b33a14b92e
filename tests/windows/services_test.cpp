// The smaller services of the Windows build: program path, folders, clock, clipboard,
// and the console's control events as the request to end.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <regex>
#include <string>

#include "platform/system_services.h"
#include "platform/system_text.h"
#include "platform/termination_signals.h"
#include "platform/windows_clipboard.h"
#include "platform/windows_clock.h"
#include "platform/windows_wide.h"
#include "support/platform_fakes.h"

namespace qm::platform {
namespace {

TEST(WindowsProgramPath, IsThisTestProgram) {
    const auto path = programPath();
    EXPECT_TRUE(path.is_absolute()) << utf8Of(path);
    EXPECT_EQ(path.filename(), L"test_windows_platform.exe");
    EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsFolders, AppDataIsFerrowickInTheRoamingProfile) {
    const auto appData = environmentValue("APPDATA");
    ASSERT_TRUE(appData.has_value());
    const auto folder = WindowsFolders().appDataFolder();
    EXPECT_EQ(folder, pathFromUtf8(*appData) / L"Ferrowick");
    EXPECT_EQ(folder.filename(), L"Ferrowick");
}

TEST(WindowsServices, BundleTheSystemsServicesWithTheCallersClipboardAndOpener) {
    MemoryClipboard clipboard;
    RecordingAddressOpener opener;
    SystemServices system(clipboard, opener);
    EXPECT_EQ(&system.services.clipboard, &clipboard);
    EXPECT_EQ(&system.services.opener, &opener);
    EXPECT_EQ(&system.services.settings, &system.settings);
    EXPECT_EQ(system.settings.keyPath(), "SOFTWARE\\Ferrowick\\Quillmere");
}

// 2 January 2024, 10:20:30 — day and month differ, so their order shows.
constexpr SYSTEMTIME kMoment = {2024, 1, 2, 2, 10, 20, 30, 0};

TEST(WindowsClock, WritesTheShortDateABlankAndTheLongTime) {
    // short date, not "Tuesday, January 2, 2024"; long time, not "10:20 AM"
    EXPECT_EQ(WindowsClock(L"en-US").textFor(kMoment), "1/2/2024 10:20:30 AM");
    // Windows writes 02.01.2024, Wine's tables 2.1.2024.
    const std::string german = WindowsClock(L"de-DE").textFor(kMoment);
    EXPECT_TRUE(std::regex_match(german, std::regex(R"(0?2\.0?1\.2024 10:20:30)"))) << german;
    EXPECT_EQ(WindowsClock(L"xx-nowhere").textFor(kMoment), "01/02/2024 10:20:30");
}

TEST(WindowsClock, NowIsInTheUsersFormats) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const std::string text = WindowsClock().nowText();
    wchar_t year[8];
    std::swprintf(year, 8, L"%u", now.wYear);
    EXPECT_NE(text.find(utf8OfWide(year)), std::string::npos) << text;
    // The user's formats, not those of any one locale: the default clock agrees with one
    // asked for the user's own settings by name.
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    ASSERT_GT(::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    EXPECT_EQ(WindowsClock().textFor(kMoment), WindowsClock(name).textFor(kMoment));
}

std::wstring clipboardText() {
    std::wstring text;
    if (::OpenClipboard(nullptr) == 0)
        return L"<cannot open>";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

TEST(WindowsClipboard, HoldsUnicodeText) {
    WindowsClipboard clipboard;
    clipboard.setText("first");
    clipboard.setText("Zürich 汉字\r\nline two");
    EXPECT_EQ(clipboardText(), L"Zürich 汉字\r\nline two");
    clipboard.setText("");
    EXPECT_EQ(clipboardText(), L"");
}

// Console handlers are called from the last one added to the first, until one says it
// has handled the event. The probe comes first and notes the thread the system runs the
// chain on; the sentinel comes last, so it runs only if the program's handler passes the
// event on, after which the system would end the process.
std::atomic<HANDLE> chainThread{nullptr};

BOOL WINAPI probe(DWORD) {
    HANDLE thread = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &thread,
                      SYNCHRONIZE, FALSE, 0);
    chainThread = thread;
    return FALSE;
}

BOOL WINAPI sentinel(DWORD) {
    std::_Exit(7);
}

// In a process of its own (the flag, once set, stays) with a console of its own, which
// the events need: a Ctrl+C must set the flag and be handled, so that the process goes on
// to finish its run.
TEST(WindowsTermination, CtrlCIsARequestToEndNotTheEnd) {
    EXPECT_EXIT(
        {
            ::FreeConsole();
            if (::AllocConsole() == 0)
                std::_Exit(3);
            if (terminationRequested())
                std::_Exit(4);
            ::SetConsoleCtrlHandler(sentinel, TRUE);
            watchTerminationSignals();
            watchTerminationSignals();  // a second watch changes nothing
            ::SetConsoleCtrlHandler(probe, TRUE);
            if (::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == 0)
                std::_Exit(5);
            // Waits for the chain to have run to its end, not for a set time.
            while (chainThread == nullptr)
                ::Sleep(10);
            ::WaitForSingleObject(chainThread, INFINITE);
            std::_Exit(terminationRequested() ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qm::platform
