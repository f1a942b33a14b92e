#include "winui/win_ui_port.h"

#include "platform/windows_wide.h"
#include "shell/error_display.h"
#include "shell/wizard_layout.h"
#include "winui/message_loop.h"
#include "winui/save_dialog.h"
#include "winui/win_text.h"

namespace qm::winui {

namespace {
// The port whose timers are running; a program has one.
WinUiPort* timerOwner = nullptr;
}  // namespace

WinUiPort::~WinUiPort() {
    for (const auto& [id, callback] : timers_)
        ::KillTimer(nullptr, id);
    if (timerOwner == this)
        timerOwner = nullptr;
}

HWND WinUiPort::dialogOwner() const {
    for (const Dialog* d : {&options_, &builder_}) {
        if (d->window != nullptr && d->window->isVisible())
            return d->window->handle();
    }
    if (main_ != nullptr && main_->isVisible())
        return main_->handle();
    return nullptr;
}

void WinUiPort::syncWindows() {
    if (main_ != nullptr)
        main_->sync();
    for (Dialog* d : {&builder_, &options_}) {
        if (d->window != nullptr && d->open)
            d->window->sync();
    }
}

int WinUiPort::messageBox(const std::string& text, const std::string& caption, UINT type) {
    const std::wstring body = boxText(text);
    const std::wstring title = platform::wideOf(caption);
    HWND owner = dialogOwner();
    return ::MessageBoxW(owner, body.c_str(), title.c_str(),
                         type | (owner == nullptr ? MB_TASKMODAL : MB_APPLMODAL));
}

bool WinUiPort::askYesNo(const std::string& text, const std::string& caption) {
    return messageBox(text, caption, MB_YESNO) == IDYES;
}

void WinUiPort::showMessage(const std::string& text) {
    messageBox(text, shell::kApplicationTitle, MB_OK);
}

void WinUiPort::showError(const std::string& text) {
    messageBox(text, shell::kApplicationTitle, MB_OK | MB_ICONERROR);
}

void WinUiPort::processPendingEvents() {
    syncWindows();
    processPendingMessages();
}

void WinUiPort::closeMainWindow() {
    closeRequested_ = true;
    if (main_ != nullptr)
        main_->hide();
    // Ends the main loop once the handler under way has returned to it. Before the loop
    // runs there is nothing to end, and a quit left waiting would shut the next message
    // box at once.
    if (loopRunning_)
        ::PostQuitMessage(0);
}

int WinUiPort::run() {
    loopRunning_ = true;
    const int rc = runMessageLoop();
    loopRunning_ = false;
    return rc;
}

void CALLBACK WinUiPort::onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    WinUiPort* port = timerOwner;
    if (port == nullptr)
        return;
    const auto found = port->timers_.find(id);
    if (found == port->timers_.end())
        return;
    const std::function<void()> callback = std::move(found->second);
    port->timers_.erase(found);
    // Nothing may leave a timer into the message loop; what it changed is then drawn.
    shell::runGuarded(*port, callback);
    port->syncWindows();
}

void WinUiPort::startTimer(int ms, std::function<void()> onTimeout) {
    timerOwner = this;
    const UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(ms > 0 ? ms : 0), &onTimer);
    if (id == 0) {
        showError("The timer of the unattended run could not be started (error " +
                  std::to_string(::GetLastError()) + ")");
        return;
    }
    timers_[id] = std::move(onTimeout);
}

std::optional<std::string> WinUiPort::runSaveDialog(const std::string& defaultSuffix,
                                                    const std::string& filter) {
    return winui::runSaveDialog(dialogOwner(), defaultSuffix, filter);
}

void WinUiPort::showModal(Dialog& dialog) {
    if (dialog.window == nullptr)
        return;
    HWND owner = main_ != nullptr ? main_->handle() : nullptr;
    dialog.open = true;
    dialog.window->sync();
    dialog.window->centre();
    if (owner != nullptr)
        ::EnableWindow(owner, FALSE);
    dialog.window->show();
    runModalLoop([&dialog] { return !dialog.open || !dialog.window->isVisible(); });
    dialog.open = false;
    // The owner comes back before the dialog goes, so the system keeps it in front.
    if (owner != nullptr)
        ::EnableWindow(owner, TRUE);
    dialog.window->hide();
    if (owner != nullptr && ::IsWindowVisible(owner))
        ::SetActiveWindow(owner);
    syncWindows();
}

void WinUiPort::closeModal(Dialog& dialog) {
    dialog.open = false;
    if (dialog.window != nullptr && dialog.window->isVisible()) {
        // Re-enabled first, or the system would hand the activation to another program.
        if (main_ != nullptr)
            ::EnableWindow(main_->handle(), TRUE);
        dialog.window->hide();
    }
}

void WinUiPort::showBuilderModal() {
    showModal(builder_);
}

void WinUiPort::closeBuilder() {
    closeModal(builder_);
}

void WinUiPort::showTableOptionsModal() {
    showModal(options_);
}

void WinUiPort::closeTableOptions() {
    closeModal(options_);
}

}  // namespace qm::winui
