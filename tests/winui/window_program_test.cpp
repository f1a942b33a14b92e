// quillmere.exe itself, started as a separate process with a settings file: the
// unattended run goes through the wizard by itself, writes its log and ends, with nobody
// there to answer a message box.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "batch/headless_runner.h"
#include "batch_server_fixture.h"
#include "message_box_answerer.h"
#include "support/child_process.h"
#include "support/plain_protector.h"

namespace qm::test {
namespace {

class WindowProgramTest : public BatchServerTest {
protected:
    ChildResult runProgram(const std::string& settingsFile) {
        return runChild({QM_WINDOW_PROGRAM, settingsFile}, {}, root, root);
    }

    PlainProtector plain;
};

TEST_F(WindowProgramTest, AnUnattendedRunEndsByItselfWithItsLog) {
    engine::ConversionSettings s = settings();
    s.existingTables = 0;
    const ChildResult r = runProgram(writeSettings(s, plain).string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Lines log = splitCrlf(fileBytes(logPath));
    ASSERT_GE(log.size(), 4u) << fileBytes(logPath);
    EXPECT_TRUE(log.front().starts_with("Start time:")) << log.front();
    EXPECT_TRUE(log.back().starts_with("The end time:")) << log.back();
    EXPECT_EQ(log.end()[-2],
              "Wizard has migrated your Oracle database to MySQL server successfully.");
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
    EXPECT_EQ(rowCount("EMP"), 3);
}

// A step that fails stops the chain and shows its error, as it does for a person; the log
// file already says what happened when the box comes up. The box is answered and the
// window closed from here, through the program's own windows.
TEST_F(WindowProgramTest, AFailedStepIsShownWithItsLogAlreadyWritten) {
    engine::ConversionSettings s = settings();
    s.mysql.password = "not-the-password";
    const std::string file = writeSettings(s, plain).string();
    std::atomic<bool> finished{false};
    SeenMessageBox box;
    std::string logWhenShown;
    std::thread person([&] {
        for (int i = 0; i < 600 && !finished; ++i, ::Sleep(100)) {
            // The box is there before it is shown and before its text is set: read it once
            // a person could.
            HWND shown = ::FindWindowW(L"#32770", L"Quillmere 4.0");
            if (shown == nullptr || !::IsWindowVisible(shown))
                continue;
            box = describeMessageBox(shown);
            if (box.text.empty() || !box.icon)
                continue;
            logWhenShown = fileBytes(logPath);
            ::PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            for (int j = 0; j < 100 && !finished; ++j, ::Sleep(100)) {
                if (HWND main = ::FindWindowW(L"QuillmereWindow", L"Quillmere 4.0");
                    main != nullptr && ::IsWindowVisible(main) &&
                    ::FindWindowW(L"#32770", L"Quillmere 4.0") == nullptr) {
                    ::PostMessageW(main, WM_CLOSE, 0, 0);
                    return;
                }
            }
            return;
        }
    });
    const ChildResult r = runProgram(file);
    finished = true;
    person.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(box.text.find("Access denied"), std::string::npos) << box.text;
    EXPECT_TRUE(box.icon);
    const Lines log = splitCrlf(logWhenShown);
    ASSERT_GE(log.size(), 3u) << logWhenShown;
    EXPECT_TRUE(log.front().starts_with("Start time:"));
    EXPECT_NE(log.end()[-2].find("Access denied"), std::string::npos) << logWhenShown;
    EXPECT_TRUE(log.back().starts_with("The end time:")) << logWhenShown;
    EXPECT_TRUE(tablesInMySql().empty());
}

// The program's window once its run log box shows the copy of BIG under way; null when
// that was not seen within a minute or `finished` was set.
HWND windowCopyingBig(const std::atomic<bool>& finished) {
    for (int i = 0; i < 1200 && !finished; ++i, ::Sleep(50)) {
        HWND main = ::FindWindowW(L"QuillmereWindow", L"Quillmere 4.0");
        if (main == nullptr)
            continue;
        // The run log box is the window's only multi-line edit.
        HWND log = nullptr;
        ::EnumChildWindows(
            main,
            [](HWND child, LPARAM out) {
                wchar_t cls[16] = {};
                ::GetClassNameW(child, cls, 15);
                if (_wcsicmp(cls, L"Edit") == 0 &&
                    (::GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE) != 0) {
                    *reinterpret_cast<HWND*>(out) = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&log));
        if (log == nullptr)
            continue;
        wchar_t shown[8192] = {};
        ::SendMessageTimeoutW(log, WM_GETTEXT, 8191, reinterpret_cast<LPARAM>(shown),
                              SMTO_ABORTIFHUNG, 2000, nullptr);
        if (std::wstring(shown).find(L"Insert table BIG") != std::wstring::npos)
            return main;
    }
    return nullptr;
}

// A message the window is sent in the middle of a run.
struct Interruption {
    UINT message;
    WPARAM wp;
    LPARAM lp;
};

// A run with a table big enough to be caught in the middle; what the window answered to
// the message it was sent then is kept in `answer`.
class InterruptedRunTest : public WindowProgramTest {
protected:
    void SetUp() override {
        WindowProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        source.addTable("BIG",
                        {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 20)});
        source.exec(
            "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from "
            "seq where n < 300000) select n, 'row ' || n from seq");
    }

    // Runs the program and sends `what` to its window once BIG is being copied.
    ChildResult runInterrupted(const Interruption& what) {
        const std::string file = writeSettings(settings(), plain).string();
        std::atomic<bool> finished{false};
        std::thread person([&] {
            if (HWND main = windowCopyingBig(finished)) {
                caught = true;
                DWORD_PTR result = 1;
                ::SendMessageTimeoutW(main, what.message, what.wp, what.lp, SMTO_NORMAL, 30000,
                                      &result);
                answer = result;
            }
        });
        const ChildResult r = runProgram(file);
        finished = true;
        person.join();
        return r;
    }

    // The log ends as every log ends and claims nothing that did not happen.
    void expectTruthfulEnd(const ChildResult& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string log = fileBytes(logPath);
        const Lines lines = splitCrlf(log);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with("The end time:")) << log;
        EXPECT_EQ(log.find("successfully"), std::string::npos) << log;
        EXPECT_LT(rowCount("BIG"), 300000) << log;
    }

    bool caught = false;
    DWORD_PTR answer = 1;
};

// The system asking the window to close during the run (the close box, or taskkill
// without /F) stops the run at its next check; the log still gets its closing lines.
TEST_F(InterruptedRunTest, ClosingTheWindowStopsTheRunTruthfully) {
    const ChildResult r = runInterrupted({WM_CLOSE, 0, 0});
    ASSERT_TRUE(caught);
    expectTruthfulEnd(r);
}

// Signing out during a run: the program holds the sign-out back, stops the run as Ctrl+C
// would, writes its log and ends by itself.
TEST_F(InterruptedRunTest, SigningOutStopsTheRunAndHoldsTheSessionMeanwhile) {
    const ChildResult r = runInterrupted({WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF});
    ASSERT_TRUE(caught);
    EXPECT_EQ(answer, 0u) << "the sign-out was not held back";
    expectTruthfulEnd(r);
    EXPECT_NE(fileBytes(logPath).find("interrupted"), std::string::npos) << fileBytes(logPath);
}

TEST_F(WindowProgramTest, AMissingSettingsFileIsNamedInTheLog) {
    const std::filesystem::path missing = root / "gone.qmset";
    const ChildResult r = runProgram(missing.string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string log = fileBytes(root / "gone.log");
    EXPECT_NE(log.find("gone.qmset"), std::string::npos) << log;
}

// Its run log would be written over the settings file: refused before any window, the
// file left as it was.
TEST_F(WindowProgramTest, ASettingsFileNamedLikeItsLogIsRefused) {
    const std::filesystem::path file = root / "x.log";
    const std::string content = "alltables=1\r\n";
    {
        std::ofstream out(file, std::ios::binary);
        out << content;
    }
    const ChildResult r = runProgram(file.string());
    EXPECT_EQ(r.exitCode, batch::kNotStarted);
    EXPECT_NE(r.err.find("cannot be run: its run log would be written to"), std::string::npos)
        << r.err;
    EXPECT_EQ(fileBytes(file), content);
}

}  // namespace
}  // namespace qm::test
