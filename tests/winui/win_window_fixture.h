// The wizard's main window as the Windows program builds it: the real form, the Win32
// view and the Win32 UI port, on in-memory platform services. The helpers act on the
// native controls the way a person's mouse and keyboard do, through their messages.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "db/driver.h"
#include "engine/target_tables.h"
#include "message_box_answerer.h"
#include "platform/windows_wide.h"
#include "shell/wizard.h"
#include "support/fake_services.h"
#include "winui/font_cache.h"
#include "winui/form_window.h"
#include "winui/message_loop.h"
#include "winui/win_text.h"
#include "winui/win_ui_port.h"

namespace qm::test {

template <typename Connections>
class WinWindowFixture {
public:
    static constexpr const char* kHelpUrl = "file:///C:/Quillmere/docs/help.html";

    WinWindowFixture() {
        window = std::make_unique<winui::FormWindow>(
            form.form(),
            winui::FormView::Actions{[this](const std::string& n) { form.click(n); },
                                     [this](const std::string& n) { form.dblClick(n); }},
            fonts);
        window->setOnClose([this] { port.closeMainWindow(); });
        port.setMainWindow(window.get());
        form.start();
        window->sync();
        window->show();
    }

    // The native control of a model control (or a radio group's button `part`).
    HWND control(const char* name, int part = -1) {
        HWND h = window->view().windowFor(name, part);
        EXPECT_NE(h, nullptr) << name;
        return h;
    }

    // A mouse click on a button, check box or radio button.
    void click(const char* name, int part = -1) {
        ::SendMessageW(control(name, part), BM_CLICK, 0, 0);
    }

    // Typing into an edit box: what it holds is marked and typed over, key by key.
    void type(const char* name, const std::string& text) {
        HWND edit = control(name);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        if (text.empty()) {
            ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
            return;
        }
        for (wchar_t ch : platform::wideOf(text))
            ::SendMessageW(edit, WM_CHAR, ch, 0);
    }

    // A click on entry `row` of a list box, with Ctrl held for a multi-select list's
    // "add to the selection".
    void clickRow(const char* name, int row, bool ctrl = false) {
        HWND list = control(name);
        RECT item{};
        ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM(item.left + 2, (item.top + item.bottom) / 2);
        const WPARAM keys = MK_LBUTTON | (ctrl ? MK_CONTROL : 0);
        ::SendMessageW(list, WM_LBUTTONDOWN, keys, at);
        ::SendMessageW(list, WM_LBUTTONUP, keys & ~WPARAM{MK_LBUTTON}, at);
    }

    std::string text(const char* name) {
        return platform::utf8OfWide(winui::windowText(control(name)));
    }

    // Lets waiting messages (timers, posted notifications) run.
    void pump() { winui::processPendingMessages(); }

    FakeServices services;
    Connections connections;
    winui::FontCache fonts;
    winui::WinUiPort port;
    shell::Wizard form{port, services.services, connections, {{}, kHelpUrl}};
    engine::TargetTables targetTables{services.clipboard};
    std::unique_ptr<winui::FormWindow> window;
};

}  // namespace qm::test
