// The picture at the foot of the step list, and the label that shows it.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <functional>

namespace qm::ui {

inline constexpr int kBannerWidth = 170;
inline constexpr int kBannerHeight = 50;

// Drawn rather than shipped as a file, so the program needs no resources at run time.
QPixmap drawBanner();

// Shows the banner centred (a control smaller than the banner clips its edges) and runs
// `onClick` when the left button is released over it.
class BannerLabel : public QLabel {
public:
    explicit BannerLabel(QWidget* parent = nullptr);
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace qm::ui
