// Writes the banner picture as a 24-bit Windows bitmap, for the Windows window's
// resources (src/winui/banner.bmp):
//
//   QT_QPA_PLATFORM=offscreen quillmere_banner_bitmap src/winui/banner.bmp
//
// The Windows build has no Qt, so it carries the picture as a file made here.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ui/banner.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmere_banner_bitmap FILE.bmp\n");
        return 2;
    }
    const QImage picture = qm::ui::drawBanner().toImage().convertToFormat(QImage::Format_RGB888);
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "BMP")) {
        std::fprintf(stderr, "quillmere_banner_bitmap: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
