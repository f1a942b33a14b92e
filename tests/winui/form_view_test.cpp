// The main window drawn with native controls: one control of the right kind per model
// control at its place, the model's state on screen, and what a person does with the
// mouse and keyboard back in the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/wizard_layout.h"
#include "support/recording_factory.h"
#include "win_window_fixture.h"

namespace qm::test {
namespace {

// The helpers here ask the system about the real windows, while the fixture's form holds the
// model, so a test can change one side and compare the other.
class FormViewTest : public ::testing::Test, public WinWindowFixture<RecordingConnectionFactory> {
protected:
    std::wstring classOf(HWND h) {
        wchar_t name[64] = {};
        ::GetClassNameW(h, name, 63);
        return name;
    }

    // Where a control sits in its parent's client area.
    RECT placeOf(HWND h) {
        // GetWindowRect answers in screen coordinates. MapWindowPoints reads the RECT as two
        // points, its top left and bottom right corners, and moves both into the parent's
        // coordinates.
        RECT r{};
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    bool isBold(HWND h) {
        // Zeroed first: a control that was given no font answers WM_GETFONT with null, GetObjectW
        // then fills nothing in, and the weight of 0 counts as not bold.
        LOGFONTW lf{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(h, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        return lf.lfWeight >= FW_BOLD;
    }

    // IsWindowVisible also looks at the parents, so a control on a hidden page counts as not shown
    // even if its own visible style is set.
    bool shown(const char* name) { return ::IsWindowVisible(control(name)) != 0; }
    bool enabled(const char* name) { return ::IsWindowEnabled(control(name)) != 0; }

    // The step on screen: its label is the only bold one and its page the only one shown.
    void expectStepShown(int step) {
        for (int i = 1; i <= 6; ++i) {
            const std::string label = "Label" + std::to_string(i);
            EXPECT_EQ(isBold(control(label.c_str())), i == step) << label;
            // Labels are numbered from 1 but pages from 0: step 3 goes with Label3 and
            // pageName(2).
            const std::string page = shell::pageName(i - 1);
            EXPECT_EQ(shown(page.c_str()), i == step) << page;
        }
        EXPECT_EQ(enabled("btback"), step != 1 && step != 6);
        EXPECT_EQ(text("btnext"), step == 6 ? "Finish" : "Next >");
    }

    // One entry per row, in the order on screen. LB_GETSEL gives a positive number for a selected
    // row, 0 for others and -1 on error, so an error reads as not selected.
    std::vector<bool> listSelection(const char* name) {
        HWND list = control(name);
        const int n = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        std::vector<bool> out;
        for (int i = 0; i < n; ++i)
            out.push_back(::SendMessageW(list, LB_GETSEL, i, 0) > 0);
        return out;
    }
};

TEST_F(FormViewTest, TheWindowIsFixedCentredAndCaptioned) {
    RECT client{};
    ::GetClientRect(window->handle(), &client);
    // A client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    EXPECT_EQ(client.right, 594);
    EXPECT_EQ(client.bottom, 425);
    EXPECT_EQ(platform::utf8OfWide(winui::windowText(window->handle())), "Quillmere 4.0");
    const LONG_PTR style = ::GetWindowLongPtrW(window->handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

    window->centre();
    RECT area{}, frame{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(window->handle(), &frame);
    // The sum of two edges is twice the centre, which avoids halving. A window 601 wide in an area
    // from 0 to 1920 can sit at 659 to 1260: the sums are 1919 and 1920, and the difference of 1
    // is the half pixel that cannot be split.
    EXPECT_LE(std::abs((frame.left + frame.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (area.top + area.bottom)), 1);
}

struct NativeControl {
    const char* name;
    // The index of one radio button within its group, or -1 for a control that is a single window.
    int part;
    const wchar_t* cls;
    LONG_PTR styleBits;   // all of these must be set
    const char* caption;  // nullptr: not checked
};

TEST_F(FormViewTest, EachControlIsTheNativeControlOfItsKind) {
    const NativeControl cases[] = {
        {"edtservice", -1, L"Edit", ES_AUTOHSCROLL, nullptr},
        {"edtoraclepassword", -1, L"Edit", ES_PASSWORD, nullptr},
        {"edtpassword", -1, L"Edit", ES_PASSWORD, nullptr},
        {"btnext", -1, L"Button", WS_TABSTOP, "Next >"},
        {"chkuppercase", -1, L"Button", BS_AUTOCHECKBOX, "Make names uppercase"},
        {"accessmode", 0, L"Button", BS_AUTORADIOBUTTON, "&Local"},
        {"accessmode", 1, L"Button", BS_AUTORADIOBUTTON, "&Romote"},
        {"processtable", 2, L"Button", BS_AUTORADIOBUTTON, "Skip"},
        {"availabletables", -1, L"ListBox", LBS_EXTENDEDSEL | LBS_NOTIFY, nullptr},
        {"selecttables", -1, L"ListBox", LBS_EXTENDEDSEL | LBS_NOTIFY, nullptr},
        {"cbcharset", -1, L"ComboBox", CBS_DROPDOWN, nullptr},
        {"sc", -1, L"Edit", ES_MULTILINE | ES_READONLY | WS_VSCROLL, nullptr},
        {"Label21", -1, L"Static", 0, "&Service:"},
        {"Label11", -1, L"Static", SS_NOPREFIX, nullptr},
        {"Image1", -1, L"Static", SS_BITMAP | SS_NOTIFY, nullptr},
    };
    for (const NativeControl& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.part));
        HWND h = control(c.name, c.part);
        ASSERT_NE(h, nullptr);
        // Window class names do not depend on case, so the comparison does not either.
        EXPECT_EQ(_wcsicmp(classOf(h).c_str(), c.cls), 0) << platform::utf8OfWide(classOf(h));
        const LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
        // The low four bits of a button's style are one number, not separate flags. BS_OWNERDRAW
        // (11) contains all the bits of BS_AUTOCHECKBOX (3), so a mask test would take one for the
        // other. The btnext row asks only for WS_TABSTOP, which has none of these bits, and takes
        // the other branch.
        if ((c.styleBits & 0xF) != 0 && _wcsicmp(c.cls, L"Button") == 0) {
            EXPECT_EQ(style & 0xF, c.styleBits & 0xF);  // the button type is a number
        } else {
            EXPECT_EQ(style & c.styleBits, c.styleBits);
        }
        if (c.caption != nullptr) {
            EXPECT_EQ(platform::utf8OfWide(winui::windowText(h)), c.caption);
        }
        // Enter and Escape send IDOK and IDCANCEL: no control may answer to them.
        EXPECT_GE(::GetDlgCtrlID(h), 1000);
    }
    // The banner picture is loaded from the program's resources.
    EXPECT_NE(::SendMessageW(control("Image1"), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(FormViewTest, ControlsSitAtTheirPlacesInTheirParents) {
    for (const char* name : {"edtservice", "btnext", "availabletables", "sc", "Panel3",
                             "authorization", "edtdatabase", "chkverify", "Image1"}) {
        SCOPED_TRACE(name);
        // The model's rectangle is relative to the control's parent, as placeOf's is, so the two
        // compare directly even for controls nested in a page or panel.
        const shell::Rect& want = form[name].rect;
        const RECT got = placeOf(control(name));
        EXPECT_EQ(got.left, want.x);
        EXPECT_EQ(got.top, want.y);
        EXPECT_EQ(got.right - got.left, want.w);
        EXPECT_EQ(got.bottom - got.top, want.h);
    }
    // A label takes its text's size, and no more, so it never covers its neighbour.
    const RECT label = placeOf(control("Label33"));
    const RECT combo = placeOf(control("cbcharset"));
    EXPECT_LE(label.right, combo.left);
}

TEST_F(FormViewTest, NextAndBackShowOneStepAtATime) {
    expectStepShown(1);
    click("btnext");
    EXPECT_EQ(form.step(), 2);
    expectStepShown(2);
    click("btback");
    expectStepShown(1);
}

TEST_F(FormViewTest, WhatIsTypedReachesTheModel) {
    // The Ü and € show that text survives the way from the control's UTF-16 to the model's UTF-8.
    type("edtservice", "sqlite:C:\\Daten\\Übung €.sqlite");
    EXPECT_EQ(form["edtservice"].text, "sqlite:C:\\Daten\\Übung €.sqlite");
    type("edtoraclepassword", "geheim");
    EXPECT_EQ(form["edtoraclepassword"].text, "geheim");
    EXPECT_EQ(::SendMessageW(control("edtoraclepassword"), EM_GETPASSWORDCHAR, 0, 0), L'*');
    // Emptying a box is a change too and must not leave the old port in the model.
    type("edtport", "");
    EXPECT_EQ(form["edtport"].text, "");

    // A typed character set name chooses its entry; one the list lacks chooses none.
    HWND comboEdit = ::GetWindow(control("cbcharset"), GW_CHILD);
    // The typing part of a drop-down combo box is an edit control of its own, the combo's child,
    // and it is the window that takes the characters.
    ASSERT_NE(comboEdit, nullptr);
    ::SendMessageW(comboEdit, EM_SETSEL, 0, -1);
    // The selection set above covers the whole text, so the first character replaces what was
    // there. Sent messages are handled before SendMessageW returns, so the model can be checked
    // without pumping.
    for (wchar_t ch : std::wstring(L"utf8mb4"))
        ::SendMessageW(comboEdit, WM_CHAR, ch, 0);
    EXPECT_EQ(form["cbcharset"].text, "utf8mb4");
    EXPECT_EQ(form["cbcharset"].items[static_cast<size_t>(form["cbcharset"].itemIndex)], "utf8mb4");
    ::SendMessageW(comboEdit, WM_CHAR, L'x', 0);
    // The extra letter makes the text "utf8mb4x", which matches no entry.
    EXPECT_EQ(form["cbcharset"].itemIndex, -1);
}

TEST_F(FormViewTest, ClicksReachTheModelAndRunTheActions) {
    // The remote access mode switches the host box on.
    EXPECT_FALSE(enabled("edthost"));
    click("accessmode", 1);
    EXPECT_EQ(form["accessmode"].itemIndex, 1);
    EXPECT_TRUE(enabled("edthost"));
    click("accessmode", 0);
    EXPECT_FALSE(enabled("edthost"));

    // The starting state is read, not assumed, so the test holds whichever way the box is set by
    // default.
    const bool before = form["chkverify"].checked;
    click("chkverify");
    EXPECT_EQ(form["chkverify"].checked, !before);
    EXPECT_EQ(::SendMessageW(control("chkverify"), BM_GETCHECK, 0, 0) == BST_CHECKED, !before);
}

TEST_F(FormViewTest, ListRowsClickedAreMovedByTheButtons) {
    for (const char* t : {"REGIONS", "EMP", "DEPT"})
        shell::list::add(form["availabletables"], t);
    // The rows were added to the model only; the list box must receive them before a row can be
    // clicked.
    window->sync();
    // Sorted: DEPT, EMP, REGIONS.
    clickRow("availabletables", 0);
    // The last argument adds the row to the selection. Without it the click would replace row 0,
    // and only one table would move.
    clickRow("availabletables", 2, true);
    EXPECT_EQ(form["availabletables"].selected, (std::vector<bool>{true, false, true}));
    click("Button1");  // Add >
    EXPECT_EQ(form["selecttables"].items, (std::vector<std::string>{"DEPT", "REGIONS"}));
    EXPECT_EQ(::SendMessageW(control("selecttables"), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageW(control("availabletables"), LB_GETCOUNT, 0, 0), 1);
    click("Button4");  // < Remove all
    EXPECT_EQ(::SendMessageW(control("availabletables"), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(::SendMessageW(control("selecttables"), LB_GETCOUNT, 0, 0), 0);
}

// Setting an edit control's text from code raises the same change notice as typing does, so the
// view has to tell its own writing from the user's. The test fills the model, syncs once, and
// checks both the controls and that the model kept its values.
TEST_F(FormViewTest, TheModelIsDrawnAndNotTakenForInput) {
    form["edtservice"].text = "sqlite:sample.sqlite";
    form["chkskipindex"].checked = true;
    form.form().setItemIndex("processtable", 2);
    for (const char* t : {"A", "B", "C"})
        shell::list::add(form["selecttables"], t);
    shell::list::setSelected(form["selecttables"], 1, true);
    form["edtport"].enabled = false;
    window->sync();
    EXPECT_EQ(text("edtservice"), "sqlite:sample.sqlite");
    EXPECT_EQ(::SendMessageW(control("chkskipindex"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageW(control("processtable", 2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageW(control("processtable", 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(listSelection("selecttables"), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(enabled("edtport"));
    // Nothing written there came back as if typed or clicked.
    EXPECT_EQ(form["edtservice"].text, "sqlite:sample.sqlite");
    EXPECT_EQ(form["processtable"].itemIndex, 2);
}

TEST_F(FormViewTest, TheRunLogFollowsTheMemoLines) {
    shell::Control& sc = form["sc"];
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other and share one memo, so their order matters: replaceLast needs
    // the line that the step before it added.
    const Step steps[] = {
        {"first line", [&] { shell::memo::append(sc, "Create table EMP... "); }},
        {"last line replaced", [&] { shell::memo::replaceLast(sc, "Create table EMP...Done"); }},
        {"lines added",
         [&] {
             shell::memo::append(sc, "");
             shell::memo::append(sc, "Insert table EMP 14 Rows ...Done");
         }},
        {"progress replaced",
         [&] {
             shell::memo::append(sc, "Insert table DEPT: 100 rows");
             shell::memo::replaceLast(sc, "Insert table DEPT: 2000 rows");
             // Three changes before one sync: the view never sees the 100 and 2000 row lines and
             // must still end up with the last text.
             shell::memo::replaceLast(sc, "Insert table DEPT 4 Rows ...Done");
         }},
        {"emptied", [&] { shell::memo::clear(sc); }},
        {"after emptying", [&] { shell::memo::append(sc, "Ünïcode ✓"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        window->sync();
        // The whole text of the box is compared after each step, so a line left over or doubled by
        // a partial update shows up at once.
        EXPECT_EQ(winui::windowText(control("sc")), winui::boxLines(sc.items));
    }
}

// Shown and active, the window hands the keyboard to a control, so Tab and the access
// keys work from the start.
TEST_F(FormViewTest, TheKeyboardStartsOnAControl) {
    ::SetActiveWindow(window->handle());
    pump();
    HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(::IsChild(window->handle(), focus));
}

// The window has no default or cancel button: Enter in a box and Escape anywhere do
// nothing; Enter on a focused button presses that button.
TEST_F(FormViewTest, EnterAndEscapePressNoHiddenButton) {
    // Should a message box appear after all, it is answered No and recorded, so the test fails on
    // seen() below instead of waiting for a person.
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDNO; });
    // The keys are posted, not sent, so that they pass through the message loop, where dialog
    // handling turns Enter and Escape into commands. A sent key would go straight to the control
    // and miss that. The key-up value carries the bits for "was down" and "now released".
    auto key = [this](HWND to, WPARAM vk) {
        ::SetFocus(to);
        ::PostMessageW(to, WM_KEYDOWN, vk, 1);
        ::PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
        pump();
    };
    // Step 2 is used because Back and Next both work there, so a stray press of either would
    // change the step.
    click("btnext");
    ASSERT_EQ(form.step(), 2);
    key(control("edtservice"), VK_RETURN);
    key(control("edtservice"), VK_ESCAPE);
    key(control("btnext"), VK_ESCAPE);
    EXPECT_EQ(form.step(), 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(answerer.seen().empty());
    // This also proves that the posted keys arrive, without which the checks above would pass for
    // nothing.
    key(control("btback"), VK_RETURN);
    EXPECT_EQ(form.step(), 1);
}

TEST_F(FormViewTest, TheCloseBoxClosesWithoutAQuestion) {
    MessageBoxAnswerer answerer([](const SeenMessageBox&) { return IDNO; });
    ::SendMessageW(window->handle(), WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(answerer.seen().empty());
    EXPECT_FALSE(window->isVisible());
    // Hiding the window is not enough: the port must also report the request to close.
    EXPECT_TRUE(port.mainWindowCloseRequested());
}

TEST_F(FormViewTest, CloseAsksAndOnlyYesClosesTheWindow) {
    // No comes first because both rounds use the same window, and Yes closes it.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        // A new answerer for each round, so seen() holds the box of this round only.
        MessageBoxAnswerer answerer([answer](const SeenMessageBox&) { return answer; });
        click("btcancel");
        ASSERT_EQ(answerer.seen().size(), 1u);
        const SeenMessageBox& box = answerer.seen().front();
        EXPECT_EQ(box.caption, "Information");
        EXPECT_EQ(box.text, "Close this Wizard ?");
        EXPECT_FALSE(box.icon);
        EXPECT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(window->isVisible(), answer == IDNO);
    }
}

TEST_F(FormViewTest, TheBannerAndHelpOpenTheHelpPage) {
    // The banner is a static control, not a button, so the click is made of a mouse press and
    // release inside it. Its SS_NOTIFY style is what makes it report clicks to its parent.
    HWND banner = control("Image1");
    ::SendMessageW(banner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(banner, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    click("bthelp");
    // One address from the banner and one from the Help button, so a click that opened the page
    // twice would fail here as well.
    EXPECT_EQ(services.opener.addresses(), (std::vector<std::string>{kHelpUrl, kHelpUrl}));
}

}  // namespace
}  // namespace qm::test
