/*
 * Draws a form's label and imitates bold where the font cannot supply it. setEmphasis picks the
 * font and decides whether to smear; sizeHint and paintEvent both follow that flag.
 */
#include "ui/caption_label.h"

#include <QPainter>
#include <QStyle>

#include "ui/window_font.h"

namespace qm::ui {

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CaptionLabel::setEmphasis(bool bold, int pointSize) {
    if (!bold && pointSize == 0) {
        smear_ = false;
        if (testAttribute(Qt::WA_SetFont))
            setFont(QFont());  // follow the window's font again
        return;
    }
    // Starts from the parent's font, not the label's own, so repeated calls do not build on an
    // earlier emphasis.
    const QFont inherited = parentWidget() != nullptr ? parentWidget()->font() : font();
    const Emphasis wanted = emphasisedFont(inherited, bold, pointSize);
    if (wanted.smear != smear_) {
        smear_ = wanted.smear;
        updateGeometry();
        update();
    }
    if (font() != wanted.font)
        setFont(wanted.font);
}

QSize CaptionLabel::sizeHint() const {
    // Leaves room for the second pass, which is shifted one pixel to the right.
    return QLabel::sizeHint() + QSize(smear_ ? 1 : 0, 0);
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    if (!smear_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    int flags = static_cast<int>(alignment());
    if (buddy() != nullptr) {
        flags |= Qt::TextShowMnemonic;
    }
    const QRect area = contentsRect();
    // Drawing the same text twice, one pixel apart, thickens its strokes and so passes for bold.
    for (int dx : {0, 1}) {
        style()->drawItemText(&painter, area.translated(dx, 0), flags, palette(), isEnabled(),
                              text(), foregroundRole());
    }
}

}  // namespace qm::ui
