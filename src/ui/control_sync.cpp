/*
 * Copies a control's content and look from the model into the widget that shows it. syncControl
 * blocks the widget's signals, picks the helper for the control's kind and checks the widget's
 * type with a cast, so a widget of another type is left alone. The helpers compare before they
 * write or hand the values to the widget's own setters, since a sync runs after every action and
 * needless writes would disturb the cursor or cause repainting.
 */
#include "ui/control_sync.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/caption_label.h"
#include "ui/list_box.h"
#include "ui/memo_view.h"
#include "ui/qt_text.h"
#include "ui/radio_group_box.h"

namespace qm::ui {

namespace {

using shell::Colour;
using shell::Control;

void syncLabel(const Control& c, CaptionLabel* label) {
    // The ampersand marks an access key only when there is a buddy to receive the focus; otherwise
    // it would show up as a plain character, so it is removed.
    const QString text = label->buddy() != nullptr ? toQt(c.text) : withoutAccessKeys(c.text);
    if (label->text() != text)
        label->setText(text);
    label->setEmphasis(c.bold, c.pointSize);
    // Measured only after text and emphasis are set, because both change the size.
    const QSize hint = label->sizeHint();
    // An auto-sized label takes its text's size; a fixed one grows rather than cut its
    // text when the window's font is wider than the one the layout was drawn for.
    const QSize size =
        c.rect.w == 0 ? hint
                      : QSize(std::max(c.rect.w, hint.width()), std::max(c.rect.h, hint.height()));
    if (label->size() != size)
        label->resize(size);
}

// Maps the model's colour to a background; Window and Default both give the standard base colour.
QColor baseColour(Colour colour, const QPalette& standard) {
    switch (colour) {
        case Colour::ButtonFace:
            return standard.color(QPalette::Button);
        case Colour::Silver:
            return QColor(0xc0, 0xc0, 0xc0);
        case Colour::Window:
        case Colour::Default:
            break;
    }
    return standard.color(QPalette::Base);
}

void syncEdit(const Control& c, QLineEdit* edit) {
    // Setting the text again would move the cursor while the user is typing, so equal text is left
    // untouched.
    if (edit->text() != toQt(c.text)) {
        edit->setText(toQt(c.text));
        // As the classic edit does when its text is set, show the text from its start.
        edit->setCursorPosition(0);
    }
    const auto echo = c.password ? QLineEdit::Password : QLineEdit::Normal;
    if (edit->echoMode() != echo) {
        edit->setEchoMode(echo);
        // A password shows an asterisk for every character, whatever the style's habit.
        edit->setStyleSheet(c.password
                                ? QStringLiteral("QLineEdit { lineedit-password-character: 42; }")
                                : QString());
    }
    if (edit->isReadOnly() != c.readOnly)
        edit->setReadOnly(c.readOnly);
    // Uses the application's palette rather than the edit's own, which may already hold an earlier
    // colour; this way a return to Default restores the standard background.
    const QColor base = baseColour(c.colour, QApplication::palette(edit));
    if (edit->palette().color(QPalette::Base) != base) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, base);
        edit->setPalette(p);
    }
}

void syncCombo(const Control& c, QComboBox* combo) {
    // The entries are compared one by one only if the counts agree, and the list is rebuilt as a
    // whole at the first difference.
    bool same = combo->count() == static_cast<int>(c.items.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == toQt(c.items[i]);
    if (!same) {
        combo->clear();
        for (const std::string& item : c.items)
            combo->addItem(toQt(item));
    }
    // An index beyond the last entry becomes -1, no selection: with 38 entries, 38 gives -1.
    const int index = c.itemIndex < combo->count() ? c.itemIndex : -1;
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    // Comes after the index, because choosing an entry also replaces the text of an editable box.
    // On a box that is not editable this has no effect.
    if (combo->currentText() != toQt(c.text))
        combo->setEditText(toQt(c.text));
}

void syncRadioGroup(const Control& c, RadioGroupBox* group) {
    if (group->title() != toQt(c.text))
        group->setTitle(toQt(c.text));
    // The items go in first, as the checked index refers to them.
    group->setItems(c.items);
    group->setCheckedIndex(c.itemIndex);
}

void syncList(const Control& c, ListBox* list) {
    list->setTexts(c.items);
    // The texts must be in place before the selection and current row, which refer to positions
    // among them.
    list->setSelection(c.selected);
    list->setCurrent(c.itemIndex);
}

}  // namespace

void syncControl(const Control& c, QWidget* w) {
    // Lasts until the function returns, then restores the previous state, so early exits from the
    // switch need no care.
    const QSignalBlocker block(w);
    switch (c.kind) {
        case shell::ControlKind::Label:
            if (auto* label = dynamic_cast<CaptionLabel*>(w))
                syncLabel(c, label);
            break;
        case shell::ControlKind::Button:
        case shell::ControlKind::CheckBox:
            if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
                if (button->text() != toQt(c.text))
                    button->setText(toQt(c.text));
                if (c.kind == shell::ControlKind::CheckBox && button->isChecked() != c.checked) {
                    button->setChecked(c.checked);
                }
            }
            break;
        case shell::ControlKind::Edit:
            if (auto* edit = dynamic_cast<QLineEdit*>(w))
                syncEdit(c, edit);
            break;
        case shell::ControlKind::RadioGroup:
            if (auto* group = dynamic_cast<RadioGroupBox*>(w)) {
                // The button group is an object of its own with its own signals, which blocking
                // the box does not hold back.
                const QSignalBlocker blockGroup(&group->group());
                syncRadioGroup(c, group);
            }
            break;
        case shell::ControlKind::GroupBox:
            if (auto* box = dynamic_cast<QGroupBox*>(w); box && box->title() != toQt(c.text)) {
                box->setTitle(toQt(c.text));
            }
            break;
        case shell::ControlKind::ListBox:
            if (auto* list = dynamic_cast<ListBox*>(w))
                syncList(c, list);
            break;
        case shell::ControlKind::ComboBox:
            if (auto* combo = dynamic_cast<QComboBox*>(w))
                syncCombo(c, combo);
            break;
        case shell::ControlKind::Memo:
            if (auto* memo = dynamic_cast<MemoView*>(w)) {
                memo->setVerticalScrollBarPolicy(c.scrollBar ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAsNeeded);
                memo->showLines(c.items);
            }
            break;
        // These kinds have no content to write here; listing them instead of using a default lets
        // the compiler warn about a newly added kind.
        case shell::ControlKind::Panel:
        case shell::ControlKind::Image:
        case shell::ControlKind::PageStack:
        case shell::ControlKind::Page:
        case shell::ControlKind::ValueList:
            break;
    }
}

}  // namespace qm::ui
