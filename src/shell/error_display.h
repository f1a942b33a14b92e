// The general error display: how an error that leaves a handler reaches the user.
#pragma once

#include <functional>
#include <string>

#include "shell/ui_port.h"

namespace qm::shell {

// The message as shown: a full stop is added when the last character has a code above
// that of the full stop ("failed" gets one; "failed." and "(3306)" ending in ")" do not,
// while "?" and letters, whose codes are higher, do).
std::string errorDisplayText(const std::string& message);

// Runs a handler; an error that leaves it is shown, the silent abort is not. Nothing that
// the handler did before the error is undone.
void runGuarded(UiPort& ui, const std::function<void()>& handler);

}  // namespace qm::shell
