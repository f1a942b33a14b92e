// The general error display: how an error that leaves a handler reaches the user.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "shell/form_model.h"
#include "shell/ui_port.h"

namespace qm::shell {

using qm::errorDisplayText;

// Runs a handler; an error that leaves it is shown, the silent abort is not. Nothing that
// the handler did before the error is undone.
void runGuarded(UiPort& ui, const std::function<void()>& handler);

// Runs the click or double-click handler of a control of `form`, guarded; nothing when it
// has none.
void runClick(UiPort& ui, Form& form, std::string_view control);
void runDblClick(UiPort& ui, Form& form, std::string_view control);

}  // namespace qm::shell
