// termination_signals.h on Windows: the console's control events take the place of the
// signals. Ctrl+C, Ctrl+Break and closing the console window ask the run to end.
#include "platform/termination_signals.h"

#include <windows.h>

#include <atomic>

namespace qm::platform {

namespace {

std::atomic<bool> requested{false};

// Runs on a thread the system starts for the event.
BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            requested = true;
            return TRUE;  // handled: the process goes on and finishes the run itself
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            requested = true;
            // The system ends the process as soon as this returns, and on its own after a
            // few seconds (about five for a closed console) if it has not. Waiting here
            // lets the run use that time for its closing lines and the log; the process
            // then ends when the program returns from main.
            ::Sleep(INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void watchTerminationSignals(int) {
    // Callers may watch again (the window program does around its event loop); the
    // handler is added once, the wake-up descriptor has no use here.
    static std::atomic<bool> installed{false};
    if (!installed.exchange(true))
        ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool terminationRequested() {
    return requested;
}

}  // namespace qm::platform
