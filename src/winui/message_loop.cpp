/*
 * Takes messages from the thread's queue and passes them through one dispatcher, so keyboard
 * navigation works alike in every loop. The nested loops post WM_QUIT again because reading it
 * removes it, and the outer loop would never end.
 */
#include "winui/message_loop.h"

namespace qm::winui {

void dispatchMessage(MSG& msg) {
    HWND root = msg.hwnd != nullptr ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && ::IsDialogMessageW(root, &msg))
        return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

int runMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got < 0)
            return 1;
        dispatchMessage(msg);
    }
}

bool processPendingMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        dispatchMessage(msg);
    }
    return true;
}

void runModalLoop(const std::function<bool()>& done) {
    MSG msg;
    // Tested only between messages: a change made outside a handler goes unnoticed until another
    // message arrives.
    while (!done()) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (got < 0)
            return;
        dispatchMessage(msg);
    }
}

}  // namespace qm::winui
