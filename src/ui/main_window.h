// The program's main window: a fixed-size top-level window with a title bar, system menu
// and close box only, showing one form of the model.
//
// The title-bar close box closes the window at once, without a question; the program ends
// when its event loop sees the main window gone.
#pragma once

#include <QWidget>
#include <functional>

#include "shell/form_model.h"
#include "ui/form_view.h"

namespace qm::ui {

class MainWindow : public QWidget {
public:
    MainWindow(shell::Form& form, FormView::Actions actions, bool useLookAlikeFont = true);

    FormView& view() { return *view_; }
    void sync() { view_->sync(); }
    // Places the window in the middle of the screen it is on.
    void centreOnScreen();
    // Runs when the window is being closed (by the close box or from code).
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onClose_;
    FormView* view_;  // owned by this window as its Qt parent
};

}  // namespace qm::ui
