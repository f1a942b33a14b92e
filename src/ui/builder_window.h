// The shortcut builder's window, shown modally from the wizard's "Create Shortcut File".
// For now an empty frame of the right size; its controls come with the builder itself.
#pragma once

#include <QDialog>

namespace qm::ui {

class BuilderWindow : public QDialog {
public:
    explicit BuilderWindow(QWidget* parent = nullptr, bool useLookAlikeFont = true);
};

}  // namespace qm::ui
