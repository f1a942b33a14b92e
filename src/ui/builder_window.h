// The shortcut builder's window, shown modally from the wizard's "Create Shortcut File":
// a fixed-size dialog that draws the builder's form of the model.
#pragma once

#include <QDialog>

#include "shell/form_model.h"
#include "ui/form_view.h"

namespace qm::ui {

class BuilderWindow : public QDialog {
public:
    BuilderWindow(shell::Form& form, FormView::Actions actions, QWidget* parent = nullptr,
                  bool useLookAlikeFont = true);

    FormView& view() { return *view_; }
    void sync() { view_->sync(); }

private:
    FormView* view_;  // owned by this window as its Qt parent
};

}  // namespace qm::ui
