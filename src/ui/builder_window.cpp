/*
 * Wraps a FormView of the given form in a fixed-size dialog that takes its font, title and size
 * from the model.
 */
#include "ui/builder_window.h"

#include "ui/window_font.h"

namespace qm::ui {

BuilderWindow::BuilderWindow(shell::Form& form, FormView::Actions actions, QWidget* parent,
                             bool useLookAlikeFont)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    // Set before the view is created, because the view measures its labels against the inherited
    // font while it is being constructed.
    setFont(windowFont(form.fontFamily, form.fontPointSize, useLookAlikeFont));
    view_ = new FormView(form, std::move(actions), this);
    view_->setObjectName(QString::fromStdString(form.name() + "View"));
    setObjectName(QString::fromStdString(form.name()));
    setWindowTitle(QString::fromStdString(form.caption));
    // The view has already fixed its own size from the form's client size.
    setFixedSize(view_->size());
}

}  // namespace qm::ui
