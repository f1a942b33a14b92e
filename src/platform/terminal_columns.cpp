#include "platform/terminal_columns.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace qm::platform {

namespace {

std::atomic<bool> resized{true};  // true: read the width before its first use
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onWindowChange(int) {
    resized.store(true, std::memory_order_relaxed);
}

}  // namespace

void watchTerminalColumns() {
    struct sigaction action {};
    action.sa_handler = onWindowChange;
    sigemptyset(&action.sa_mask);
    // Resizing a window sends a burst of them: no system call of the run may fail for it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

int terminalColumns() {
    static int columns = 0;
    if (resized.exchange(false, std::memory_order_relaxed)) {
        struct winsize size {};
        columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    }
    return columns;
}

}  // namespace qm::platform
