// SIGINT and SIGTERM as a request to end, not a sudden death.
//
// A conversion killed between two statements would leave a table half filled and the log
// of an earlier run standing beside the settings file. Once watched, the two signals only
// set a flag: the run polls it like a confirmed Stop, finishes the batch in flight, writes
// its closing lines and the log, and the program ends by itself.
//
// On Windows the console's control events stand for the two signals: Ctrl+C, Ctrl+Break
// and closing the console window (the system then allows the process a few seconds
// before it ends it). There `wakeFd` is not used.
#pragma once

namespace qm::platform {

// Installs the handlers. With `wakeFd` (the write end of a pipe or socket), each signal
// also writes a byte there, so that an event loop watching the other end wakes up.
void watchTerminationSignals(int wakeFd = -1);

// True once SIGINT or SIGTERM arrived after watchTerminationSignals.
bool terminationRequested();

}  // namespace qm::platform
