// The program's message loops: the main one, the pass over what is waiting that a long
// run makes between rows, and the loop of a modal window.
#pragma once

#include <windows.h>

#include <functional>

namespace qm::winui {

// Keyboard navigation (Tab, arrows, access keys) of our windows, then the usual
// translation and dispatch.
void dispatchMessage(MSG& msg);

// Runs until WM_QUIT; returns its exit code.
int runMessageLoop();

// Handles every message that is waiting, without blocking. A WM_QUIT among them is put
// back for the loop it belongs to; returns false then.
bool processPendingMessages();

// Runs until `done` says so or WM_QUIT arrives (put back for the main loop).
void runModalLoop(const std::function<bool()>& done);

}  // namespace qm::winui
