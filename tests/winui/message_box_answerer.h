// Answers the message boxes of this thread from inside their own modal loop: a box that
// nobody answers would hold the test for ever. What each box said is kept.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qm::test {

struct SeenMessageBox {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;  // captions in the order of the box's controls
    bool icon = false;                 // an icon is shown
};

// What a message box shows; it may belong to another program.
SeenMessageBox describeMessageBox(HWND box);

class MessageBoxAnswerer {
public:
    // `answer` returns the id of the button to press (IDYES, IDNO, IDOK, ...).
    explicit MessageBoxAnswerer(std::function<int(const SeenMessageBox&)> answer);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    const std::vector<SeenMessageBox>& seen() const { return seen_; }

    // A box's picture, for the screenshots: called with the box before it is answered.
    std::function<void(HWND)> beforeAnswer;

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void look();

    std::function<int(const SeenMessageBox&)> answer_;
    std::vector<SeenMessageBox> seen_;
    std::vector<HWND> answered_;
    UINT_PTR timer_ = 0;
};

}  // namespace qm::test
