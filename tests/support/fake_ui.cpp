/*
 * Plays the user interface from queues filled by the test and keeps what the code under test asked
 * for. Each call is recorded or counted before its hook runs, so a hook already sees the call that
 * triggered it. Timers wait in a list until fireTimers is called; their delay is only stored.
 */
#include "support/fake_ui.h"

#include <gtest/gtest.h>

namespace qm::test {

bool FakeUi::askYesNo(const std::string& text, const std::string& caption) {
    questions.push_back({text, caption});
    if (answers.empty()) {
        // ADD_FAILURE does not end the test, so the caller still needs an answer and gets No.
        ADD_FAILURE() << "unexpected question: " << text;
        return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void FakeUi::showMessage(const std::string& text) {
    messages.push_back(text);
    if (onMessage)
        onMessage();
}

void FakeUi::showError(const std::string& text) {
    errors.push_back(text);
}

void FakeUi::processPendingEvents() {
    ++processEventsCount;
    if (onProcessEvents)
        onProcessEvents();
}

void FakeUi::closeMainWindow() {
    ++closeCount;
}

void FakeUi::startTimer(int ms, std::function<void()> onTimeout) {
    timers.push_back({ms, std::move(onTimeout)});
}

void FakeUi::fireTimers() {
    // The swap empties the list first: a timer started by a callback waits for the next fireTimers
    // and cannot disturb this loop.
    std::vector<Timer> due;
    due.swap(timers);
    for (auto& t : due)
        t.onTimeout();
}

std::optional<std::string> FakeUi::runSaveDialog(const std::string& /*defaultSuffix*/,
                                                 const std::string& filter) {
    saveDialogFilters.push_back(filter);
    // Unlike askYesNo, an empty queue is no failure here: it gives the same result as a queued
    // nullopt.
    if (saveDialogAnswers.empty())
        return std::nullopt;
    auto answer = saveDialogAnswers.front();
    saveDialogAnswers.pop_front();
    return answer;
}

void FakeUi::showBuilderModal() {
    ++builderShown;
    if (onBuilderShown)
        onBuilderShown();
}

void FakeUi::closeBuilder() {
    ++builderClosed;
}

void FakeUi::showTableOptionsModal() {
    ++optionsShown;
    if (onOptionsShown)
        onOptionsShown();
}

void FakeUi::closeTableOptions() {
    ++optionsClosed;
}

}  // namespace qm::test
