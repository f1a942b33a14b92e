// The UI port on Qt: message boxes, timers, closing, the save dialog and the builder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QtTest/QTest>
#include <filesystem>
#include <tuple>
#include <utility>

#include <QLineEdit>

#include "modal_answerer.h"
#include "platform/error.h"
#include "shell/shortcut_builder.h"
#include "support/test_env.h"
#include "ui/save_dialog.h"
#include "wizard_window_fixture.h"

namespace qm::test {
namespace {

// What a message box looked like, copied while it was open, since the box can no longer be asked
// once the call that showed it has returned.
struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Differs from the PlainText that is expected below, so a box that was never recorded cannot
    // pass that check.
    Qt::TextFormat format = Qt::AutoText;
};

// Records the message box that opens and presses `press` on it.
ModalAnswerer recordBox(Shown& shown, QMessageBox::StandardButton press) {
    // The object is built directly in the caller's variable, never moved, which matters because
    // its timer callback holds its own address. `shown` is captured by reference and must outlive
    // the answerer; `press` is copied because the parameter is gone once this returns.
    return ModalAnswerer([&shown, press](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                 box->textFormat()};
        // `press` must be one of the box's own buttons, as button() returns null for others.
        box->button(press)->click();
    });
}

using QtUiPortTest = WizardWindowTest;

TEST_F(QtUiPortTest, AskYesNoAnswersWithTheButtonPressed) {
    for (auto [press, expected] :
         {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        Shown shown;
        // Set up before the question, which blocks until a button is pressed. Each round needs a
        // new one, because an answerer stops after its first window.
        ModalAnswerer answerer = recordBox(shown, press);
        EXPECT_EQ(port.askYesNo("Stop the conversion?", "Information"), expected);
        EXPECT_EQ(shown.caption.toStdString(), "Information");
        EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
        EXPECT_EQ(shown.buttons, QMessageBox::Yes | QMessageBox::No);
    }
}

TEST_F(QtUiPortTest, MessagesAndErrorsCarryTheTitleAndShowTextAsItIs) {
    struct Case {
        // Both methods have the same signature, so one loop can call either through this pointer
        // and compare only the icon.
        void (ui::QtUiPort::*show)(const std::string&);
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{&ui::QtUiPort::showMessage, QMessageBox::NoIcon},
                          Case{&ui::QtUiPort::showError, QMessageBox::Critical}}) {
        Shown shown;
        ModalAnswerer answerer = recordBox(shown, QMessageBox::Ok);
        (port.*c.show)("Table <b>EMP</b> failed.\rSee the log.");
        EXPECT_EQ(shown.caption.toStdString(), "Quillmere 4.0");
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons, QMessageBox::Ok);
        // As plain text the <b> tags appear as typed instead of turning EMP bold. The text check
        // below also shows the carriage return arriving as a line feed.
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.text.toStdString(), "Table <b>EMP</b> failed.\nSee the log.");
    }
}

TEST_F(QtUiPortTest, ErrorOfAClickIsShownAndTheWindowStays) {
    // Replaces the button's handler with one that throws. The error has to be caught on the way
    // out of the click and shown, and the message gains a closing full stop: "Help is not
    // available" becomes "Help is not available."
    form["bthelp"].onClick = [] { throw Error("Help is not available"); };
    Shown shown;
    ModalAnswerer answerer = recordBox(shown, QMessageBox::Ok);
    QTest::mouseClick(widget("bthelp"), Qt::LeftButton);
    EXPECT_EQ(shown.text.toStdString(), "Help is not available.");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(QtUiPortTest, TimerRunsFromTheEventLoopAndTheWindowShowsItsWork) {
    bool fired = false;
    port.startTimer(0, [&] {
        fired = true;
        form["Label9"].text = "changed by the timer";
    });
    // Even a timer of 0 ms waits for the event loop, so the callback must not have run inside
    // startTimer().
    EXPECT_FALSE(fired);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }));
    // The callback changed only the model and the test never calls sync(), so the label can show
    // this text only if the model was drawn after the callback.
    EXPECT_EQ(widget<QLabel>("Label9")->text().toStdString(), "changed by the timer");
}

TEST_F(QtUiPortTest, ErrorLeavingATimerIsShown) {
    Shown shown;
    ModalAnswerer answerer = recordBox(shown, QMessageBox::Ok);
    port.startTimer(0, [] { throw Error("Cannot open file"); });
    // Waits on the answerer, since the callback throws and has no flag to set. The wait runs the
    // event loop, in which the timer fires and the box is shown and answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.answered(); }));
    EXPECT_EQ(shown.text.toStdString(), "Cannot open file.");
}

TEST_F(QtUiPortTest, ProcessPendingEventsDrawsTheModelFirst) {
    // Only the model is written here. processPendingEvents() itself must bring the line to the
    // widget.
    shell::memo::append(form["sc"], "Insert table EMP... 100 rows");
    port.processPendingEvents();
    EXPECT_EQ(widget<QPlainTextEdit>("sc")->toPlainText().toStdString(),
              "Insert table EMP... 100 rows");
}

TEST_F(QtUiPortTest, CloseMainWindowClosesIt) {
    EXPECT_FALSE(port.mainWindowCloseRequested());
    port.closeMainWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(port.mainWindowCloseRequested());
}

TEST_F(QtUiPortTest, SaveDialogAddsTheDefaultSuffixAndCancelGivesNothing) {
    ScratchDir dir;
    QStringList filters;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // The name is given without a suffix, so the ".desktop" in the result must have been added
        // by the dialog or the port.
        dialog->selectFile(QString::fromStdString((dir.path() / "nightly").string()));
        QMetaObject::invokeMethod(dialog, "accept");  // protected in QFileDialog
    });
    const auto chosen = port.runSaveDialog("desktop", "Desktop launcher|*.desktop");
    ASSERT_TRUE(chosen.has_value());
    // The chosen file was never created, and weakly_canonical() accepts a path whose last part
    // does not exist. Applying it to both sides keeps symbolic links in the folder's path from
    // causing a mismatch.
    EXPECT_EQ(std::filesystem::weakly_canonical(*chosen),
              std::filesystem::weakly_canonical(dir.path() / "nightly.desktop"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Desktop launcher (*.desktop)")});

    // The first answerer has already stopped, so only this one reacts to the second dialog. A
    // rejected dialog must give an empty optional, not an empty path.
    ModalAnswerer cancel([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(port.runSaveDialog("desktop", "Desktop launcher|*.desktop").has_value());
    EXPECT_TRUE(cancel.answered());
}

TEST_F(QtUiPortTest, BuilderIsShownModallyUntilClosed) {
    shell::ShortcutBuilder model(port, services.services, "/usr/bin/quillmere");
    // The window sends button clicks to the model by name; the second callback is not needed here
    // and does nothing.
    ui::BuilderWindow builder(
        model.form(), {[&](const std::string& n) { model.click(n); }, [](const std::string&) {}},
        window.get());
    // The port has to know the window before showBuilderModal(), and the port text is set before
    // it as well, so that the first drawing already has it.
    port.setBuilderWindow(&builder);
    model["edtmysqlport"].text = "3307";
    QString name, caption, port3307;
    QSize size;
    ModalAnswerer answerer([&](QWidget* modal) {
        name = modal->objectName();
        caption = modal->windowTitle();
        size = modal->size();
        // If the box is not found the string stays empty, and the comparison with "3307" below
        // reports it.
        if (auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("edtmysqlport")))
            port3307 = edit->text();
        // Ends the modal loop, which lets showBuilderModal() return. Everything above is read
        // before that, while the window is still open.
        port.closeBuilder();
    });
    port.showBuilderModal();
    EXPECT_TRUE(answerer.answered());
    EXPECT_EQ(name.toStdString(), "marfrm_bat");
    EXPECT_EQ(caption.toStdString(), "marfrm_bat");
    EXPECT_EQ(size, QSize(631, 329));
    EXPECT_EQ(port3307.toStdString(), "3307");  // the model is drawn as it was when shown
    EXPECT_FALSE(builder.isVisible());
}

struct FilterCase {
    const char* given;
    QStringList expected;
};

TEST(SaveDialogText, FiltersOfTheClassicFormBecomeQtFilters) {
    // Description and pattern alternate between bars, so "A|*.a|B|*.b;*.c" makes two filters, and
    // the single semicolon stays inside the second pattern. A pattern already in the description
    // is not repeated, text in Qt's own form is split at the double semicolons, and empty text
    // gives no filters.
    const FilterCase cases[] = {
        {"lnk|*.lnk", {"lnk (*.lnk)"}},
        {"Launcher (*.desktop)|*.desktop", {"Launcher (*.desktop)"}},
        {"A|*.a|B|*.b;*.c", {"A (*.a)", "B (*.b;*.c)"}},
        {"Settings (*.qmset);;All files (*)", {"Settings (*.qmset)", "All files (*)"}},
        {"", {}},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(ui::qtNameFilters(c.given), c.expected) << c.given;
    }
}

TEST(SaveDialogText, DefaultSuffixOnlyWhenTheNameHasNone) {
    // Each row is path, suffix and expected result. The suffix may come with or without its dot, a
    // suffix already present wins even if it is a different one, the dot in the folder "u.d" does
    // not count as one, and an empty suffix leaves the path alone.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/u/nightly", "desktop", "/home/u/nightly.desktop"},
        {"/home/u/nightly", ".desktop", "/home/u/nightly.desktop"},
        {"/home/u/nightly.lnk", "desktop", "/home/u/nightly.lnk"},
        {"/home/u.d/nightly", "desktop", "/home/u.d/nightly.desktop"},
        {"/home/u/nightly", "", "/home/u/nightly"},
    };
    for (const auto& [path, suffix, expected] : cases) {
        EXPECT_EQ(ui::withDefaultSuffix(QString::fromUtf8(path), suffix).toStdString(), expected)
            << path << " + " << suffix;
    }
}

}  // namespace
}  // namespace qm::test
