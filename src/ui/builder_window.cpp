#include "ui/builder_window.h"

#include "ui/window_font.h"

namespace qm::ui {

BuilderWindow::BuilderWindow(QWidget* parent, bool useLookAlikeFont)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("marfrm_bat"));
    setWindowTitle(QStringLiteral("marfrm_bat"));
    setFont(windowFont("Tahoma", 8, useLookAlikeFont));
    setFixedSize(631, 329);
}

}  // namespace qm::ui
