// The UI port on Qt: message boxes, the event loop, timers, the save dialog, and the
// windows of the shortcut builder and of the table options.
#pragma once

#include <QPointer>

#include "shell/ui_port.h"
#include "ui/builder_window.h"
#include "ui/main_window.h"

namespace qm::ui {

class QtUiPort final : public shell::UiPort {
public:
    // The windows are created after the port (the main form needs the port first).
    void setMainWindow(MainWindow* window) { main_ = window; }
    void setBuilderWindow(BuilderWindow* window) { builder_ = window; }
    void setTableOptionsWindow(BuilderWindow* window) { options_ = window; }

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

    // True once the program asked for the main window to close, even before it was shown.
    bool mainWindowCloseRequested() const { return closeRequested_; }

private:
    QWidget* dialogParent() const;
    void syncMainWindow();

    QPointer<MainWindow> main_;
    QPointer<BuilderWindow> builder_;
    QPointer<BuilderWindow> options_;
    bool closeRequested_ = false;
};

}  // namespace qm::ui
