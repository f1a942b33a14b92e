// The two-way binding between a form of the model and its widgets, on a small form of
// every kind of input control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "ui/form_view.h"
#include "ui/radio_group_box.h"

namespace qm::test {
namespace {

using shell::ControlKind;

// Drives a view over a small form and checks the binding in both directions. Tests of the user's
// side send real mouse and key events to widgets found by object name, then read the model; tests
// of the model's side change the form and call sync() before they read the widgets. The two
// callbacks given to the view write into one shared list of actions, so a test can also show that
// an event ran a callback once or not at all. gtest builds a new fixture for each test, so nothing
// carries over from one to the next.
class FormViewTest : public ::testing::Test {
protected:
    // The whole form is filled before the view is made, because the view creates its widgets in
    // its constructor. Each reference returned by add() is used up before the next add(), so the
    // setup does not rely on it staying valid while the form grows.
    FormViewTest() {
        form.clientWidth = 400;
        form.clientHeight = 300;
        form.add(ControlKind::Edit, "first", "", {10, 10, 120, 21});
        form.add(ControlKind::Edit, "second", "", {10, 40, 120, 21});
        shell::Control& list = form.add(ControlKind::ListBox, "list", "", {150, 10, 100, 120});
        // Needed by the selection test: with it a Ctrl click can leave two rows selected at once.
        list.multiSelect = true;
        for (const char* item : {"DEPT", "EMP", "SALGRADE"})
            shell::list::add(list, item);
        shell::Control& radio = form.add(ControlKind::RadioGroup, "mode", "", {10, 70, 130, 81});
        radio.items = {"&Local", "&Romote"};
        radio.itemIndex = 0;
        shell::Control& combo = form.add(ControlKind::ComboBox, "charset", "", {10, 160, 120, 21});
        combo.items = {"Default", "latin1", "utf8"};
        // Index and text are set as a matching pair, entry 0 being "Default"; the combo test later
        // checks that they move together.
        combo.itemIndex = 0;
        combo.text = "Default";
        form.add(ControlKind::CheckBox, "upper", "", {10, 190, 120, 17}).text = "Upper";
        form.add(ControlKind::Button, "go", "", {10, 210, 75, 25}).text = "Go";
        // "&&" stands for a literal ampersand and "&Q" for an access key. The zero width and
        // height leave the size to the label's own contents.
        form.add(ControlKind::Label, "note", "", {10, 240, 0, 0}).text = "Save && &Quit";
        shell::Control& log = form.add(ControlKind::Memo, "log", "", {260, 10, 130, 100});
        log.readOnly = true;
        log.scrollBar = true;

        // The callbacks capture the fixture, so what they record lands in `actions` of the running
        // test.
        view = std::make_unique<ui::FormView>(
            form, ui::FormView::Actions{[this](const std::string& n) { record("click", n); },
                                        [this](const std::string& n) { record("dblclick", n); }});
        view->show();
    }

    // The entry is stored first, then the test's hook runs, still inside the view's callback.
    // Changes the hook makes to the model are therefore in place when the view syncs after the
    // action.
    void record(const char* what, const std::string& name) {
        actions.push_back(std::string(what) + " " + name);
        if (onAction)
            onAction();
    }

    // Searches by type and object name through all descendants. EXPECT is used because a gtest
    // ASSERT cannot return from a function that yields a value; the null pointer is handed back,
    // and callers that go on to use the widget assert on it themselves.
    template <typename T>
    T* widget(const char* name) {
        T* w = view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Declared before the view, which keeps working on this form after construction. Members are
    // destroyed in reverse order, so the view goes before its form.
    shell::Form form{"testform"};
    std::unique_ptr<ui::FormView> view;
    std::vector<std::string> actions;
    std::function<void()> onAction;
};

TEST_F(FormViewTest, TypingReachesTheModelAndSyncKeepsTheCaret) {
    auto* edit = widget<QLineEdit>("first");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "orcl");
    EXPECT_EQ(form["first"].text, "orcl");

    // The caret stands in the middle of "orcl". QLineEdit::setText moves it to the end, position
    // 4, so sync() must leave a box alone when its text already equals the model's.
    edit->setCursorPosition(2);
    view->sync();
    EXPECT_EQ(edit->cursorPosition(), 2);

    form["first"].text = "hr";
    view->sync();
    EXPECT_EQ(edit->text().toStdString(), "hr");
    // Neither typing nor a text set by sync() counts as a click.
    EXPECT_TRUE(actions.empty());
}

TEST_F(FormViewTest, ListSelectionAndCurrentRowReachTheModel) {
    auto* list = widget<QListWidget>("list");
    ASSERT_NE(list, nullptr);
    // Item rectangles are in viewport coordinates, which is why the clicks below go to the
    // viewport and not to the list itself.
    auto rowCentre = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(form["list"].selected, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(form["list"].itemIndex, 1);

    // Ctrl adds row 2 to the selection and makes it current: rows 1 and 2 are both selected, while
    // itemIndex names only the latest, 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    EXPECT_EQ(form["list"].selected, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(form["list"].itemIndex, 2);
    EXPECT_TRUE(actions.empty());
}

TEST_F(FormViewTest, ListDoubleClickRunsTheDoubleClickAction) {
    auto* list = widget<QListWidget>("list");
    ASSERT_NE(list, nullptr);
    // A person's double click: press, release, the double click itself, release.
    const QPoint row = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);
    // One entry only: the single click that comes first must not be reported as an action of its
    // own.
    EXPECT_EQ(actions, (std::vector<std::string>{"dblclick list"}));
    EXPECT_TRUE(form["list"].selected[0]);
}

TEST_F(FormViewTest, ModelListChangesAreShown) {
    shell::Control& list = form["list"];
    // Erasing DEPT and adding BONUS gives EMP, SALGRADE, BONUS. The count is 3 before and after,
    // so a view that compared only counts would keep showing the old rows.
    shell::list::erase(list, 0);
    shell::list::add(list, "BONUS");
    shell::list::setSelected(list, 2, true);
    view->sync();
    // `this->` is required, since the new local variable hides the member template of the same
    // name even within its own initialiser.
    auto* widget = this->widget<QListWidget>("list");
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->count(), 3);
    std::vector<std::string> shown;
    for (int i = 0; i < widget->count(); ++i)
        shown.push_back(widget->item(i)->text().toStdString());
    EXPECT_EQ(shown, list.items);
    EXPECT_FALSE(widget->item(0)->isSelected());
    EXPECT_TRUE(widget->item(2)->isSelected());
    EXPECT_TRUE(actions.empty());
}

TEST_F(FormViewTest, RadioClickChangesTheChoiceAndRunsTheClickOnce) {
    auto* group = widget<ui::RadioGroupBox>("mode");
    ASSERT_NE(group, nullptr);
    QRadioButton* remote = group->button(1);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->text().toStdString(), "&Romote");
    // The click lands near the left edge, on the indicator. A radio button reacts only over its
    // indicator and text, so the centre of a wide button could miss.
    QTest::mouseClick(remote, Qt::LeftButton, {}, QPoint(6, remote->height() / 2));
    EXPECT_EQ(form["mode"].itemIndex, 1);
    // The button is already checked, so this click changes nothing and must not add a second
    // "click mode".
    QTest::mouseClick(remote, Qt::LeftButton, {}, QPoint(6, remote->height() / 2));
    EXPECT_EQ(actions, (std::vector<std::string>{"click mode"}));

    form["mode"].itemIndex = 0;
    view->sync();
    EXPECT_TRUE(group->button(0)->isChecked());
    // -1 means no choice. Qt ignores setChecked(false) on the checked button of an exclusive
    // group, so the view has to do more than that to get here.
    form["mode"].itemIndex = -1;
    view->sync();
    EXPECT_EQ(group->checkedIndex(), -1);
}

TEST_F(FormViewTest, ComboChoosingAndTypingReachTheModel) {
    auto* combo = widget<QComboBox>("charset");
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(form["charset"].itemIndex, 1);
    EXPECT_EQ(form["charset"].text, "latin1");

    // Selecting everything first makes the typed text replace the old entry instead of adding to
    // it.
    auto type = [combo](const char* text) {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    };
    type("koi8");
    EXPECT_EQ(form["charset"].text, "koi8");
    // "koi8" is not in the list, so the index drops to -1 while the text is kept. "utf8" below
    // equals the third entry, and typing it brings the index to 2.
    EXPECT_EQ(form["charset"].itemIndex, -1);
    type("utf8");
    EXPECT_EQ(form["charset"].text, "utf8");
    EXPECT_EQ(form["charset"].itemIndex, 2);
    EXPECT_EQ(combo->count(), 3);  // typed texts never become entries
}

TEST_F(FormViewTest, CheckBoxClickReachesTheModelAndRunsTheClick) {
    auto* box = widget<QCheckBox>("upper");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(form["upper"].checked);
    EXPECT_EQ(actions, (std::vector<std::string>{"click upper"}));
}

TEST_F(FormViewTest, ViewSyncsAfterAnAction) {
    // The hook touches the model only and nothing in the test calls sync(), so the widgets can
    // change only if the view syncs by itself once the callback returns.
    onAction = [this] {
        form["note"].text = "Done";
        form["second"].enabled = false;
    };
    QTest::mouseClick(widget<QPushButton>("go"), Qt::LeftButton);
    EXPECT_EQ(actions, (std::vector<std::string>{"click go"}));
    EXPECT_EQ(widget<QLabel>("note")->text().toStdString(), "Done");
    EXPECT_FALSE(widget<QLineEdit>("second")->isEnabled());
}

TEST_F(FormViewTest, LabelWithoutBuddyShowsNoAccessKeyMarks) {
    auto* label = widget<QLabel>("note");
    ASSERT_NE(label, nullptr);
    // From "Save && &Quit" the doubled ampersand becomes one and the single mark is dropped, as
    // there is no buddy for a key to reach.
    EXPECT_EQ(label->text().toStdString(), "Save & Quit");
    EXPECT_EQ(label->size(), label->sizeHint());
}

TEST_F(FormViewTest, EditStateAndColourFollowTheModel) {
    struct Case {
        shell::Colour colour;
        bool enabled;
        bool readOnly;
    };
    auto* edit = widget<QLineEdit>("second");
    ASSERT_NE(edit, nullptr);
    // Taken from the application, not from the edit, so the expected colours follow the style and
    // are not affected by what sync() has set on this widget.
    const QPalette standard = QApplication::palette(edit);
    // Window comes last on purpose: the box must return to its standard colour, enabled and
    // writable, after two cases that changed it.
    for (const Case& c :
         {Case{shell::Colour::ButtonFace, false, false}, Case{shell::Colour::Silver, true, true},
          Case{shell::Colour::Window, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.colour));
        form["second"].colour = c.colour;
        form["second"].enabled = c.enabled;
        form["second"].readOnly = c.readOnly;
        view->sync();
        const QColor expected =
            c.colour == shell::Colour::ButtonFace ? standard.color(QPalette::Button)
            : c.colour == shell::Colour::Silver   ? QColor(0xc0, 0xc0, 0xc0)
                                                  : standard.color(QPalette::Base);
        EXPECT_EQ(edit->palette().color(QPalette::Base), expected);
        EXPECT_EQ(edit->isEnabled(), c.enabled);
        EXPECT_EQ(edit->isReadOnly(), c.readOnly);
    }
    form["second"].visible = false;
    view->sync();
    // isHidden() reports the widget's own state; isVisible() would also be false if only a parent
    // were hidden.
    EXPECT_TRUE(edit->isHidden());
}

TEST_F(FormViewTest, FocusRequestIsAppliedOnce) {
    view->activateWindow();
    form.setFocus("second");
    view->sync();
    EXPECT_EQ(view->focusWidget(), widget<QWidget>("second"));

    // The user has moved on, so the earlier request must be used up; otherwise each sync would
    // pull the focus back to "second".
    widget<QWidget>("first")->setFocus();
    view->sync();
    EXPECT_EQ(view->focusWidget(), widget<QWidget>("first"));

    form.setFocus("mode");
    view->sync();
    // A group box is not itself a stop for the keyboard: the focus goes to a button inside it,
    // here the first, which is also the chosen one.
    EXPECT_EQ(view->focusWidget(), widget<ui::RadioGroupBox>("mode")->button(0));
}

TEST_F(FormViewTest, MemoShowsTheLinesAndFollowsTheEnd) {
    auto* memo = widget<QPlainTextEdit>("log");
    ASSERT_NE(memo, nullptr);
    shell::Control& log = form["log"];
    auto shown = [memo] { return memo->toPlainText().toStdString(); };

    // An empty first line is the awkward case, because an empty document already consists of one
    // empty block. The line must still show as a leading line break.
    shell::memo::append(log, "");
    shell::memo::append(log, "Create table EMP...Done");
    view->sync();
    EXPECT_EQ(shown(), "\nCreate table EMP...Done");

    shell::memo::append(log, "Insert table EMP... 100 rows");
    // Syncing between append and replace makes the view rewrite a line it has already drawn.
    view->sync();
    shell::memo::replaceLast(log, "Insert table EMP... 200 rows");
    view->sync();
    EXPECT_EQ(shown(), "\nCreate table EMP...Done\nInsert table EMP... 200 rows");

    for (int i = 0; i < 60; ++i)
        shell::memo::append(log, "line " + std::to_string(i));
    view->sync();
    QScrollBar* bar = memo->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Three lines from above plus 60 make 63 items, and each must be a block of its own.
    EXPECT_EQ(memo->document()->blockCount(), static_cast<int>(log.items.size()));

    shell::memo::clear(log);
    view->sync();
    EXPECT_EQ(shown(), "");
}

TEST_F(FormViewTest, ControlsWithoutWidgetsAreSkipped) {
    shell::Form f{"data"};
    f.add(ControlKind::ValueList, "english", "", {});
    // The parent "english" has no widget, so the label is placed directly on the view.
    f.add(ControlKind::Label, "inside", "english", {1, 2, 0, 0}).text = "x";
    ui::FormView v(f, {});
    EXPECT_EQ(v.widgetFor("english"), nullptr);
    ASSERT_NE(v.widgetFor("inside"), nullptr);
    EXPECT_EQ(v.widgetFor("inside")->parentWidget(), &v);
}

}  // namespace
}  // namespace qm::test
