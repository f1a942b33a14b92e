// A label of a form: plain text (never markup), drawn from its top left, bold or larger
// when the model asks, also with a bitmap face that Qt cannot make bold itself.
#pragma once

#include <QLabel>

namespace qm::ui {

class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent = nullptr);

    // Bold and/or `pointSize` (0: the window's size); both off follows the window's font.
    void setEmphasis(bool bold, int pointSize);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool smear_ = false;
};

}  // namespace qm::ui
