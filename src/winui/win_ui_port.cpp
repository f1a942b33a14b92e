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
    if (builder_ != nullptr && builder_->isVisible())
        return builder_->handle();
    if (main_ != nullptr && main_->isVisible())
        return main_->handle();
    return nullptr;
}

void WinUiPort::syncWindows() {
    if (main_ != nullptr)
        main_->sync();
    if (builder_ != nullptr && builderOpen_)
        builder_->sync();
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

void WinUiPort::showBuilderModal() {
    if (builder_ == nullptr)
        return;
    HWND owner = main_ != nullptr ? main_->handle() : nullptr;
    builderOpen_ = true;
    builder_->sync();
    builder_->centre();
    if (owner != nullptr)
        ::EnableWindow(owner, FALSE);
    builder_->show();
    runModalLoop([this] { return !builderOpen_ || !builder_->isVisible(); });
    builderOpen_ = false;
    // The owner comes back before the dialog goes, so the system keeps it in front.
    if (owner != nullptr)
        ::EnableWindow(owner, TRUE);
    builder_->hide();
    if (owner != nullptr && ::IsWindowVisible(owner))
        ::SetActiveWindow(owner);
    syncWindows();
}

void WinUiPort::closeBuilder() {
    builderOpen_ = false;
    if (builder_ != nullptr && builder_->isVisible()) {
        // Re-enabled first, or the system would hand the activation to another program.
        if (main_ != nullptr)
            ::EnableWindow(main_->handle(), TRUE);
        builder_->hide();
    }
}

}  // namespace qm::winui
