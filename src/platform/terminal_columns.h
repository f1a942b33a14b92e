// The width, in columns, of the terminal that standard error is shown in, followed as its
// window is resized.
//
// On Linux the width is read with TIOCGWINSZ at first and again after each SIGWINCH;
// the signal's handler only notes that the width changed. On Windows it is the console
// window's width, asked every time: a console sends no signal, and asking is cheap.
#pragma once

namespace qm::platform {

// Installs the SIGWINCH handler (on Windows there is none to install).
void watchTerminalColumns();

// The width now; 0 when standard error is no terminal or its width is unknown.
int terminalColumns();

}  // namespace qm::platform
