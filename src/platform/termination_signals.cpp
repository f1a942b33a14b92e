/*
 * A signal handler sets a flag that the program polls, and can also write one byte to a descriptor
 * to wake an event loop.
 */
#include "platform/termination_signals.h"

#include <unistd.h>

#include <csignal>

namespace qm::platform {

namespace {

volatile std::sig_atomic_t requested = 0;
volatile std::sig_atomic_t wake = -1;

extern "C" void onTerminationSignal(int) {
    requested = 1;
    if (wake >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &byte, 1);  // async-signal-safe
    }
}

}  // namespace

void watchTerminationSignals(int wakeFd) {
    // Stored before the handlers are installed, so that a signal arriving at once already finds
    // the descriptor.
    wake = wakeFd;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool terminationRequested() {
    return requested != 0;
}

}  // namespace qm::platform
