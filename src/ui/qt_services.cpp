/*
 * Passes text to the desktop through Qt, converting it from UTF-8.
 */
#include "ui/qt_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "ui/qt_text.h"

namespace qm::ui {

void QtClipboard::setText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(toQt(text));
}

void QtAddressOpener::open(const std::string& address) {
    // fromUserInput() also accepts bare host names and absolute file paths.
    QDesktopServices::openUrl(QUrl::fromUserInput(toQt(address)));
}

}  // namespace qm::ui
