/*
 * Paints the banner picture in code and shows it in a clickable label. drawBanner fills the pixmap
 * with a gradient, then draws two drums joined by an arrow and two lines of text over it, so later
 * steps cover earlier ones. BannerLabel draws the picture once, on construction, and passes left
 * clicks to its onClick callback.
 */
#include "ui/banner.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm::ui {

namespace {

// A database drum: an upright cylinder with a rim line at the top.
void drawDrum(QPainter& p, const QRectF& r, const QColor& body) {
    // The lid ellipse is a quarter of the height: a drum 24 high at y 13 has a lid of 6, straight
    // sides from 16 to 34 and a bottom ellipse from 31 to 37.
    const qreal lid = r.height() / 4;
    QPainterPath path;
    path.moveTo(r.left(), r.top() + lid / 2);
    path.lineTo(r.left(), r.bottom() - lid / 2);
    // Qt measures angles counter-clockwise from three o'clock, so 180 plus a sweep of 180 follows
    // the lower half from left to right. The second arc returns over the top from right to left
    // and closes the outline.
    path.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    path.lineTo(r.right(), r.top() + lid / 2);
    path.arcTo(QRectF(r.left(), r.top(), r.width(), lid), 0, 180);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(body);
    p.drawPath(path);
    p.setBrush(body.lighter(140));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
}

}  // namespace

QPixmap drawBanner() {
    QPixmap pixmap(kBannerWidth, kBannerHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, kBannerWidth, kBannerHeight);
    sky.setColorAt(0.0, QColor(0x1d, 0x3d, 0x6b));
    sky.setColorAt(1.0, QColor(0x1f, 0x7a, 0x8c));
    // A new pixmap has undefined content, so the fill must cover all of it before anything else is
    // drawn.
    p.fillRect(pixmap.rect(), sky);

    // The picture keeps to the middle rows: the control that shows it is lower than 50.
    drawDrum(p, QRectF(8, 13, 18, 24), QColor(0xc7, 0x4b, 0x3b));
    drawDrum(p, QRectF(44, 13, 18, 24), QColor(0x3b, 0x8e, 0xc7));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 25), QPointF(39, 25));
    p.drawLine(QPointF(36, 22), QPointF(39, 25));
    p.drawLine(QPointF(36, 28), QPointF(39, 25));

    QFont title(QStringLiteral("Liberation Sans"));
    // Pixels rather than points keep the text fitted to the fixed-size picture whatever the
    // screen's resolution.
    title.setPixelSize(17);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(68, 8, 100, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quillmere"));
    QFont sub = title;
    sub.setPixelSize(10);
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(0xd8, 0xec, 0xf2));
    p.drawText(QRectF(69, 28, 100, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Oracle to MySQL"));
    return pixmap;
}

BannerLabel::BannerLabel(QWidget* parent) : QLabel(parent) {
    setPixmap(drawBanner());
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void BannerLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release must still be inside the label, so dragging off before letting go cancels the
    // click. With no callback set, the event goes on to QLabel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick) {
        onClick();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace qm::ui
