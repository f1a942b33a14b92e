// The UI port on Win32: message boxes as the program shows them, the one-shot timer, the
// end of the message loop, the shortcut builder shown modally, the save dialog's filter.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/system_text.h"
#include "shell/shortcut_builder.h"
#include "support/recording_factory.h"
#include "support/test_env.h"
#include "win_window_fixture.h"
#include "winui/save_dialog.h"

namespace qm::test {
namespace {

class WinUiPortTest : public ::testing::Test, public WinWindowFixture<RecordingConnectionFactory> {
protected:
    // Runs the message loop until `done` or about ten seconds have passed.
    template <typename Done>
    bool pumpUntil(Done done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            pump();
            ::Sleep(10);
        }
        return done();
    }
};

TEST_F(WinUiPortTest, MessageBoxesCarryTheTitleAndTheirIcon) {
    MessageBoxAnswerer answerer(
        [](const SeenMessageBox& box) { return box.buttons.size() == 2 ? IDYES : IDOK; });
    port.showError("Connection failed: \"Access denied\"\r\nsecond line");
    port.showMessage("Notice <b>not markup</b>");
    EXPECT_TRUE(port.askYesNo("Stop the conversion ?", "Confirm"));
    ASSERT_EQ(answerer.seen().size(), 3u);
    const SeenMessageBox& error = answerer.seen()[0];
    EXPECT_EQ(error.caption, "Quillmere 4.0");
    EXPECT_EQ(error.text, "Connection failed: \"Access denied\"\r\nsecond line");
    EXPECT_TRUE(error.icon);
    EXPECT_EQ(error.buttons.size(), 1u);
    EXPECT_EQ(answerer.seen()[1].text, "Notice <b>not markup</b>");
    EXPECT_FALSE(answerer.seen()[1].icon);
    EXPECT_EQ(answerer.seen()[2].caption, "Confirm");
    EXPECT_FALSE(answerer.seen()[2].icon);
}

TEST_F(WinUiPortTest, NoAnswersNo) {
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDNO; });
    EXPECT_FALSE(port.askYesNo("Close this Wizard ?", "Information"));
}

TEST_F(WinUiPortTest, ATimerRunsOnceFromTheMessageLoop) {
    int runs = 0;
    port.startTimer(20, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(pumpUntil([&] { return runs > 0; }));
    for (int i = 0; i < 10; ++i) {
        pump();
        ::Sleep(10);
    }
    EXPECT_EQ(runs, 1);
}

TEST_F(WinUiPortTest, AnErrorLeavingATimerIsShown) {
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDOK; });
    bool ran = false;
    port.startTimer(10, [&ran] {
        ran = true;
        throw Error("The settings file could not be read");
    });
    EXPECT_TRUE(pumpUntil([&] { return ran && !answerer.seen().empty(); }));
    ASSERT_FALSE(answerer.seen().empty());
    EXPECT_EQ(answerer.seen().front().text, "The settings file could not be read.");
}

// Closing before the loop runs (an unattended start that failed) must not leave a quit
// message behind: it would shut the next message box before anybody saw it.
TEST_F(WinUiPortTest, ClosingBeforeTheLoopLeavesNothingBehind) {
    port.closeMainWindow();
    EXPECT_TRUE(port.mainWindowCloseRequested());
    EXPECT_FALSE(window->isVisible());
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDYES; });
    EXPECT_TRUE(port.askYesNo("Still asked?", "Information"));
    EXPECT_EQ(answerer.seen().size(), 1u);
}

TEST_F(WinUiPortTest, ClosingFromAHandlerEndsTheLoop) {
    port.startTimer(10, [this] { port.closeMainWindow(); });
    EXPECT_EQ(port.run(), 0);
    EXPECT_FALSE(window->isVisible());
    // The loop's quit was taken by the loop: a box after it still waits for its answer.
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDYES; });
    EXPECT_TRUE(port.askYesNo("Save?", "Information"));
}

// The shortcut builder's window as the program wires it to the main window.
class BuilderWindowTest : public WinUiPortTest {
protected:
    BuilderWindowTest() {
        builder.setOnClose([this] { port.closeBuilder(); });
        port.setBuilderWindow(&builder);
        form["btcreatebat"].onClick = [this] { builderForm.openFrom(form); };
    }
    ~BuilderWindowTest() override { port.setBuilderWindow(nullptr); }

    shell::ShortcutBuilder builderForm{port, services.services, "C:\\Quillmere\\quillmere.exe"};
    winui::FormWindow builder{
        builderForm.form(),
        {[this](const std::string& n) { builderForm.click(n); }, [](const std::string&) {}},
        fonts,
        window->handle()};
};

TEST_F(BuilderWindowTest, IsModalUntilItCloses) {
    bool mainDisabledMeanwhile = false;
    bool builderShown = false;
    port.startTimer(10, [&] {
        builderShown = builder.isVisible();
        mainDisabledMeanwhile = !::IsWindowEnabled(window->handle());
        // The close box of the builder.
        ::PostMessageW(builder.handle(), WM_CLOSE, 0, 0);
    });
    port.showBuilderModal();
    EXPECT_TRUE(builderShown);
    EXPECT_TRUE(mainDisabledMeanwhile);
    EXPECT_FALSE(builder.isVisible());
    EXPECT_TRUE(::IsWindowEnabled(window->handle()));
}

// Create Shortcut File from end to end: the builder opens modally from step 5, its
// button opens the system's save dialog (filled in and confirmed here, as a person would),
// the settings file lands beside the shortcut and the success message names both.
TEST_F(BuilderWindowTest, SavesTheShortcutThroughTheSaveDialog) {
    ScratchDir scratch;
    const std::filesystem::path folder = std::filesystem::absolute(scratch.path()) / "Läufe";
    std::filesystem::create_directories(folder);
    const std::string chosen = platform::utf8Of(folder / "nightly");
    for (const char* t : {"EMP", "DEPT"})
        shell::list::add(form["selecttables"], t);
    form["edtservice"].text = "sqlite:C:\\hr.sqlite";
    window->sync();

    bool dialogSeen = false;
    MessageBoxAnswerer answerer([&](const SeenMessageBox& box) {
        if (!box.text.starts_with("Success")) {
            // The save dialog: the name typed into its file-name box, then Save.
            dialogSeen = true;
            const std::wstring name = platform::wideOf(chosen);
            for (int id : {1148, 1152})  // the file-name box of either dialog style
                ::SetDlgItemTextW(box.window, id, name.c_str());
        }
        return IDOK;
    });
    port.startTimer(10,
                    [&] { ::SendMessageW(builder.view().windowFor("Button1"), BM_CLICK, 0, 0); });
    click("btcreatebat");

    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(answerer.seen().size(), 2u);
    EXPECT_TRUE(answerer.seen()[1].text.starts_with("Success to create \"" + chosen + ".lnk\""))
        << answerer.seen()[1].text;
    EXPECT_FALSE(builder.isVisible());
    ASSERT_EQ(services.shortcuts.calls().size(), 1u);
    EXPECT_EQ(platform::utf8Of(services.shortcuts.calls()[0].shortcutFile), chosen + ".lnk");
    const std::filesystem::path settings = folder / "nightly.qmset";
    EXPECT_TRUE(std::filesystem::is_regular_file(settings));
    EXPECT_EQ(services.shortcuts.calls()[0].arguments, "\"" + platform::utf8Of(settings) + "\"");
}

TEST(SaveDialogFilter, DescriptionAndPatternPairs) {
    using namespace std::string_literals;
    const std::pair<std::string, std::wstring> cases[] = {
        {"lnk (*.lnk)", L"lnk (*.lnk)\0*.lnk\0\0"s},
        {"Launchers (*.desktop)", L"Launchers (*.desktop)\0*.desktop\0\0"s},
        {"Shortcuts|*.lnk|All files|*.*", L"Shortcuts\0*.lnk\0All files\0*.*\0\0"s},
        {"Text (*.txt *.log);;All (*)", L"Text (*.txt *.log)\0*.txt;*.log\0All (*)\0*\0\0"s},
        {"", L"\0"s},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(winui::dialogFilter(filter), expected) << filter;
}

}  // namespace
}  // namespace qm::test
