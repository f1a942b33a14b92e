// The platform services that Qt provides: the clipboard and opening an address.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include "ui/qt_services.h"

namespace qm::test {
namespace {

TEST(QtClipboard, TextRoundTripsUnchanged) {
    ui::QtClipboard clipboard;
    const std::string text = "CREATE TABLE `ÉMP` (\r\n  id int\r\n)";
    clipboard.setText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
}

// Stands in for the desktop's file handler and keeps what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(QtAddressOpener, HandsPathsAndAddressesToTheDesktop) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    ui::QtAddressOpener opener;
    opener.open("file:///opt/quillmere/docs/help.html");
    opener.open("/home/u/My Runs/help.html");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0].toLocalFile().toStdString(), "/opt/quillmere/docs/help.html");
    EXPECT_EQ(catcher.opened[1].toLocalFile().toStdString(), "/home/u/My Runs/help.html");
}

}  // namespace
}  // namespace qm::test

#include "qt_services_test.moc"
