/*
 * Wraps one form view in a top-level window that takes its fixed size from the view and runs a
 * hook on closing.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QScreen>

#include "ui/window_font.h"

namespace qm::ui {

MainWindow::MainWindow(shell::Form& form, FormView::Actions actions, bool useLookAlikeFont)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    // Set before the controls exist, so every control inherits it.
    setFont(windowFont(form.fontFamily, form.fontPointSize, useLookAlikeFont));
    view_ = new FormView(form, std::move(actions), this);
    setObjectName(view_->objectName() + QStringLiteral("Window"));
    setFixedSize(view_->size());
}

void MainWindow::centreOnScreen() {
    const QScreen* s = screen();
    if (s == nullptr)
        return;
    const QRect area = s->availableGeometry();
    // For a 1920x1040 area at the origin and a 400x300 window this is (959,519) - (199,149) =
    // (760,370).
    move(area.center() - rect().center());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The hook runs before the base class handles the event.
    if (onClose_)
        onClose_();
    QWidget::closeEvent(event);
}

}  // namespace qm::ui
