// The main window as drawn: controls at their places, the window's frame, the pages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "shell/wizard_layout.h"
#include "ui/window_font.h"
#include "wizard_window_fixture.h"

namespace qm::test {
namespace {

using MainWindowLayout = WizardWindowTest;

// One expected control: its object name, its parent's object name, the Qt class it must be or
// derive from, and its place. The rectangle is x, y, width, height, measured from the parent's
// corner and not from the window's.
struct Placed {
    const char* name;
    const char* parent;
    const char* qtClass;
    QRect rect;
};

TEST_F(MainWindowLayout, ControlsSitInTheirParentsAtTheirPlaces) {
    // The numbers fit together, so a change to one usually moves others. Panel1 is 177 wide and
    // Panel2 starts at 177 with a width of 417, which gives the 594 that the window's fixed width
    // is checked against below.
    const Placed table[] = {
        {"Panel1", "aaform1", "QFrame", {0, 0, 177, 425}},
        {"Image1", "Panel1", "QLabel", {1, 383, 175, 41}},
        {"Panel2", "aaform1", "QFrame", {177, 0, 417, 425}},
        {"pg", "Panel2", "QWidget", {1, 1, 415, 375}},
        {"page2", "pg", "QWidget", {4, 24, 407, 347}},
        {"Panel5", "Panel2", "QFrame", {0, 378, 417, 2}},
        {"Panel3", "Panel2", "QFrame", {1, 383, 415, 41}},
        {"btback", "Panel3", "QPushButton", {88, 8, 75, 25}},
        {"btnext", "Panel3", "QPushButton", {168, 8, 75, 25}},
        {"btcancel", "Panel3", "QPushButton", {251, 8, 75, 25}},
        {"bthelp", "Panel3", "QPushButton", {330, 8, 75, 25}},
        {"edtservice", "page2", "QLineEdit", {103, 83, 121, 21}},
        {"edtoraclepassword", "page2", "QLineEdit", {103, 176, 121, 21}},
        {"accessmode", "page3", "QGroupBox", {16, 56, 130, 81}},
        {"authorization", "page3", "QGroupBox", {156, 56, 246, 114}},
        {"edtpassword", "authorization", "QLineEdit", {88, 81, 146, 21}},
        {"edthost", "GroupBox2", "QLineEdit", {48, 27, 172, 21}},
        {"cbcharset", "page3", "QComboBox", {96, 280, 145, 21}},
        {"processtable", "page4", "QGroupBox", {195, 69, 209, 116}},
        {"chkuppercase", "page4", "QCheckBox", {241, 208, 200, 17}},
        {"availabletables", "page5", "QListWidget", {5, 80, 156, 231}},
        {"selecttables", "page5", "QListWidget", {253, 78, 156, 231}},
        {"btcreatebat", "page5", "QPushButton", {258, 315, 145, 25}},
        {"sc", "page6", "QPlainTextEdit", {0, 0, 407, 347}},
    };
    for (const Placed& p : table) {
        SCOPED_TRACE(p.name);
        QWidget* w = widget(p.name);
        // Ends the whole test at the first name that is not found, because the checks after it use
        // the pointer.
        ASSERT_NE(w, nullptr);
        // Accepts subclasses too, so a control may be drawn by a class derived from the Qt one. On
        // failure the message gives the class it really has.
        EXPECT_TRUE(w->inherits(p.qtClass)) << w->metaObject()->className();
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName().toStdString(), p.parent);
        EXPECT_EQ(w->geometry(), p.rect);
    }
}

TEST_F(MainWindowLayout, WindowIsFixedWithCaptionAndCloseBoxOnly) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmere 4.0");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), QSize(594, 425));
    EXPECT_EQ(window->maximumSize(), QSize(594, 425));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// Both properties matter: in a dialog, an auto-default button becomes the default one when it gets
// the focus, even if isDefault() was false before, and would then answer the Enter key.
TEST_F(MainWindowLayout, NoButtonIsTheDefaultButton) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
}

TEST_F(MainWindowLayout, PageStackShowsOnlyTheActivePageAndNoTabs) {
    EXPECT_TRUE(window->findChildren<QTabBar*>().isEmpty());
    EXPECT_TRUE(window->findChildren<QTabWidget*>().isEmpty());
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        showStep(step);
        // Steps count from 1 and pages from 0, so step 3 must show the page with index 2 and no
        // other.
        for (int page = 0; page < shell::kPageCount; ++page) {
            const std::string name = shell::pageName(page);
            EXPECT_EQ(widget(name.c_str())->isVisible(), page == step - 1) << name;
        }
    }
}

TEST_F(MainWindowLayout, HiddenButtonsAndDataHoldersAreNeverShown) {
    for (const char* name : {"step2", "step3", "step4", "step5", "step6", "bkstep5"}) {
        SCOPED_TRACE(name);
        QWidget* w = widget(name);
        ASSERT_NE(w, nullptr);
        // isHidden() asks about the widget itself. isVisible() would also be false for a control
        // that merely sits on a page not on screen, and so would prove less.
        EXPECT_TRUE(w->isHidden());
    }
    // Unlike the buttons above, which exist but stay hidden, this name must have no widget at all.
    for (const char* name : {"english"}) {
        EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
}

TEST_F(MainWindowLayout, LabelWithBuddyMarksItsAccessKey) {
    showStep(2);
    auto* label = widget<QLabel>("Label21");
    ASSERT_NE(label, nullptr);
    // The buddy is the box that gets the focus when the label's access key is pressed. With the
    // ampersand before the S, that is Alt+S for edtservice. text() returns the string with the
    // ampersand still in it.
    EXPECT_EQ(label->buddy(), widget("edtservice"));
    EXPECT_EQ(label->text().toStdString(), "&Service:");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(MainWindowLayout, PasswordBoxesHideWhatIsTyped) {
    for (const char* name : {"edtoraclepassword", "edtpassword"}) {
        SCOPED_TRACE(name);
        auto* edit = widget<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
    // The counterpart: an ordinary box must show its text, so hiding everything would not pass.
    EXPECT_EQ(widget<QLineEdit>("edtservice")->echoMode(), QLineEdit::Normal);
}

TEST_F(MainWindowLayout, RunLogScrollsVerticallyAndIsReadOnly) {
    auto* log = widget<QPlainTextEdit>("sc");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isReadOnly());
    // The bar is there even while the log is empty or short, so the width left for the text does
    // not change as lines arrive.
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowLayout, ComboShowsSixRowsAndListsRowsOfThirteenPixels) {
    auto* combo = widget<QComboBox>("cbcharset");
    ASSERT_NE(combo, nullptr);
    // This limits the rows of the drop-down list, not the number of entries in it.
    EXPECT_EQ(combo->maxVisibleItems(), 6);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText().toStdString(), "Default");

    // The row goes into the form's model first, and sync() carries it to the widget. Without an
    // entry, item(0) would be null and there would be no row to measure.
    shell::list::add(form["availabletables"], "EMP");
    window->sync();
    auto* list = widget<QListWidget>("availabletables");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 13);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(MainWindowLayout, HostBoxStartsDisabledInButtonColour) {
    auto* host = widget<QLineEdit>("edthost");
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->isEnabled());
    // Compared with the palette's own button colour, so the test depends on no particular colour
    // value.
    EXPECT_EQ(host->palette().color(QPalette::Base), host->palette().color(QPalette::Button));
}

TEST_F(MainWindowLayout, WindowUsesTheLookAlikeFontWhenInstalled) {
    // The expected family comes from this font file. Where it is absent another family is used, so
    // the test is skipped rather than failed.
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"))) {
        GTEST_SKIP() << "fonts-wine is not installed";
    }
    EXPECT_EQ(window->font().family().toStdString(), "MS Sans Serif");
    EXPECT_EQ(window->font().pointSize(), 8);
}

// With false as the last argument the family asked for is not the one returned. The test has no
// skip, so this must hold whether or not the look-alike font is installed.
TEST(WindowFont, StandInIsAnInstalledSansFont) {
    const QFont font = ui::windowFont("MS Sans Serif", 8, false);
    // Either family will do, since which of them is present depends on the machine.
    EXPECT_TRUE(font.family() == "Liberation Sans" || font.family() == "DejaVu Sans")
        << font.family().toStdString();
    EXPECT_EQ(font.pointSize(), 8);
}

TEST(WindowFont, EmphasisOfTheBitmapFaceIsDrawnBoldOrInAnOutlineFace) {
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"))) {
        GTEST_SKIP() << "fonts-wine is not installed";
    }
    const QFont base = ui::windowFont("MS Sans Serif", 8);
    // With size 0 the base face is kept, and bold is reported through the smear flag instead of
    // through another font.
    const ui::Emphasis bold = ui::emphasisedFont(base, true, 0);
    EXPECT_TRUE(bold.smear);
    EXPECT_EQ(bold.font.family(), base.family());
    // Asking for 10 points where the base has 8 gives a different family, which has a real bold,
    // so smear must be off.
    const ui::Emphasis larger = ui::emphasisedFont(base, true, 10);
    EXPECT_FALSE(larger.smear);
    EXPECT_NE(larger.font.family(), base.family());
    EXPECT_EQ(larger.font.pointSize(), 10);
    EXPECT_TRUE(larger.font.bold());
    // Smear belongs to bold only: without it the flag stays off.
    EXPECT_FALSE(ui::emphasisedFont(base, false, 0).smear);
}

}  // namespace
}  // namespace qm::test
