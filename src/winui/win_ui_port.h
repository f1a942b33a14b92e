// The UI port on Win32: message boxes, the message loop, timers, the save dialog and the
// shortcut builder's window.
#pragma once

#include <functional>
#include <map>

#include "shell/ui_port.h"
#include "winui/form_window.h"

namespace qm::winui {

class WinUiPort final : public shell::UiPort {
public:
    WinUiPort() = default;
    ~WinUiPort() override;
    WinUiPort(const WinUiPort&) = delete;
    WinUiPort& operator=(const WinUiPort&) = delete;

    // The windows are created after the port (the main form needs the port first).
    void setMainWindow(FormWindow* window) { main_ = window; }
    void setBuilderWindow(FormWindow* window) { builder_.window = window; }
    void setTableOptionsWindow(FormWindow* window) { options_.window = window; }

    bool askYesNo(const std::string& text, const std::string& caption) override;
    void showMessage(const std::string& text) override;
    void showError(const std::string& text) override;
    void processPendingEvents() override;
    void closeMainWindow() override;
    void startTimer(int ms, std::function<void()> onTimeout) override;
    std::optional<std::string> runSaveDialog(const std::string& defaultSuffix,
                                             const std::string& filter) override;
    void showBuilderModal() override;
    void closeBuilder() override;
    void showTableOptionsModal() override;
    void closeTableOptions() override;

    // The main message loop; returns when the main window has closed.
    int run();
    // True once the program asked for the main window to close, even before it was shown.
    bool mainWindowCloseRequested() const { return closeRequested_; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD);
    HWND dialogOwner() const;
    int messageBox(const std::string& text, const std::string& caption, UINT type);
    void syncWindows();

    // A window shown modally over the main one.
    struct Dialog {
        FormWindow* window = nullptr;  // not owned
        bool open = false;
    };
    void showModal(Dialog& dialog);
    void closeModal(Dialog& dialog);

    FormWindow* main_ = nullptr;  // not owned
    Dialog builder_;
    Dialog options_;
    bool closeRequested_ = false;
    bool loopRunning_ = false;
    std::map<UINT_PTR, std::function<void()>> timers_;
};

}  // namespace qm::winui
