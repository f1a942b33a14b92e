// Everything the Qt-free windows need from a person or from the event loop.
//
// The Qt layer implements it with message boxes and timers; tests implement it with a
// scripted fake that records what was shown and answers questions from a script.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qm::shell {

class UiPort {
public:
    virtual ~UiPort() = default;

    // A question with Yes and No buttons and no icon; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // A plain notice with an OK button; the caption is the application title.
    virtual void showMessage(const std::string& text) = 0;
    // The general error display: error icon, OK button, the application title as caption.
    virtual void showError(const std::string& text) = 0;
    // Lets the window repaint and handle clicks that are waiting (the Stop button).
    virtual void processPendingEvents() = 0;
    // Closes the main window; the program ends when control returns to the event loop.
    virtual void closeMainWindow() = 0;
    // Starts a one-shot timer; `onTimeout` runs from the event loop after `ms`.
    virtual void startTimer(int ms, std::function<void()> onTimeout) = 0;
    // The file-save dialog; the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> runSaveDialog(const std::string& defaultSuffix,
                                                     const std::string& filter) = 0;
    // Shows the shortcut builder modally; returns when it closes.
    virtual void showBuilderModal() = 0;
    virtual void closeBuilder() = 0;
    // Shows the table options dialog modally; returns when it closes.
    virtual void showTableOptionsModal() = 0;
    virtual void closeTableOptions() = 0;
};

}  // namespace qm::shell
