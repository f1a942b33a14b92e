// Writing one control of the model into its widget (the content, caption, font and look
// of its kind; visibility and enabled state are the view's). Only what differs from the
// widget is changed, and the widget's signals are held back meanwhile, so nothing written
// here is taken for the user's input.
#pragma once

#include <QWidget>

#include "shell/form_model.h"

namespace qm::ui {

void syncControl(const shell::Control& c, QWidget* widget);

}  // namespace qm::ui
