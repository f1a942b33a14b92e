// A scripted stand-in for the person in front of the window: it answers questions from a
// queue, records every message and error, and lets a test fire timers and hook into the
// moments when the window processes pending events.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/ui_port.h"

namespace qm::test {

class FakeUi : public shell::UiPort {
public:
    struct Question {
        std::string text;
        std::string caption;
    };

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

    // Runs the timers started so far (each once), as the event loop would.
    void fireTimers();

    std::deque<bool> answers;  // Yes/No answers, in order; an unexpected question fails the test
    std::vector<Question> questions;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    int closeCount = 0;
    int processEventsCount = 0;
    std::function<void()> onProcessEvents;  // runs inside processPendingEvents
    std::function<void()> onMessage;        // runs after a message was recorded

    struct Timer {
        int ms;
        std::function<void()> onTimeout;
    };
    std::vector<Timer> timers;

    std::deque<std::optional<std::string>> saveDialogAnswers;
    std::vector<std::string> saveDialogFilters;
    int builderShown = 0;
    int builderClosed = 0;
    std::function<void()> onBuilderShown;
    int optionsShown = 0;
    int optionsClosed = 0;
    std::function<void()> onOptionsShown;  // runs while the dialog is "open"
};

}  // namespace qm::test
