// The widget of each control kind, and how it hands the user's input back to the model.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/banner.h"
#include "ui/caption_label.h"
#include "ui/form_view.h"
#include "ui/list_box.h"
#include "ui/memo_view.h"
#include "ui/qt_text.h"
#include "ui/radio_group_box.h"

namespace qm::ui {

namespace {
// List rows keep the classic height, whatever the font asks for.
constexpr int kListRowHeight = 13;
}  // namespace

// Widgets are created with a Qt parent, which owns them.
QWidget* FormView::createWidget(shell::Control& c, QWidget* parent) {
    // Copied so that each lambda below owns its string. The `&c` captures hold a reference
    // instead, so a control must keep its address for as long as its widget can send signals.
    const std::string name = c.name;
    switch (c.kind) {
        case shell::ControlKind::Panel: {
            auto* frame = new QFrame(parent);
            // A new QFrame draws no frame, so a panel without a bevel is a bare container.
            if (c.bevelled) {
                frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
                frame->setLineWidth(1);
            }
            return frame;
        }
        case shell::ControlKind::Label: {
            return new CaptionLabel(parent);
        }
        case shell::ControlKind::Image: {
            auto* image = new BannerLabel(parent);
            image->onClick = [this, name] { run(actions_.click, name); };
            return image;
        }
        case shell::ControlKind::PageStack:
            return new QWidget(parent);
        case shell::ControlKind::Page:
            return new QWidget(parent);
        case shell::ControlKind::Button: {
            auto* button = new QPushButton(parent);
            // Inside a dialog a push button is auto-default unless told otherwise, and Enter in an
            // edit would then click it.
            button->setAutoDefault(false);
            button->setDefault(false);
            connect(button, &QPushButton::clicked, this,
                    [this, name] { run(actions_.click, name); });
            return button;
        }
        case shell::ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            // textEdited reports only the user's typing, not setText(), so text written by sync()
            // does not come back as input.
            connect(edit, &QLineEdit::textEdited, this,
                    [&c](const QString& text) { c.text = fromQt(text); });
            return edit;
        }
        case shell::ControlKind::RadioGroup: {
            auto* group = new RadioGroupBox(parent);
            // The choice is stored before the action runs, so the action sees the new index. With
            // itemIndex 1, clicking button 1 does nothing, while button 2 stores 2 and then runs
            // the click.
            connect(&group->group(), &QButtonGroup::idClicked, this, [this, &c, name](int id) {
                // As with the classic control, only a change of choice is a click.
                if (c.itemIndex == id)
                    return;
                c.itemIndex = id;
                run(actions_.click, name);
            });
            return group;
        }
        case shell::ControlKind::GroupBox:
            return new QGroupBox(parent);
        case shell::ControlKind::CheckBox: {
            auto* box = new QCheckBox(parent);
            // Unlike toggled, clicked is silent on setChecked(), so ticking the box from code runs
            // no action.
            connect(box, &QCheckBox::clicked, this, [this, &c, name](bool on) {
                c.checked = on;
                run(actions_.click, name);
            });
            return box;
        }
        case shell::ControlKind::ListBox: {
            auto* list = new ListBox(kListRowHeight, parent);
            list->setSelectionMode(c.multiSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
            // The flags are rebuilt from all rows, then fitted to the model's item count: three
            // rows against five items gain two false flags.
            connect(list, &QListWidget::itemSelectionChanged, this, [list, &c] {
                c.selected = list->selection();
                c.selected.resize(c.items.size(), false);
            });
            // Qt passes -1 when no row is current, and that value is stored as it is.
            connect(list, &QListWidget::currentRowChanged, this,
                    [&c](int row) { c.itemIndex = row; });
            connect(list, &QListWidget::itemDoubleClicked, this,
                    [this, name] { run(actions_.dblClick, name); });
            return list;
        }
        case shell::ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // Otherwise Enter would add the typed text as a new row, and the rows would no longer
            // match `c.items`.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Zero or less keeps Qt's own limit.
            if (c.dropDownRows > 0)
                combo->setMaxVisibleItems(c.dropDownRows);
            // This signal also fires when code changes the text or a row is picked, not only on
            // typing.
            connect(combo, &QComboBox::editTextChanged, this,
                    [this, name](const QString& text) { form_.setComboText(name, fromQt(text)); });
            // activated fires for a user's pick even if the row was already chosen, so here,
            // unlike in the radio group, picking it again is a click.
            connect(combo, &QComboBox::activated, this, [this, &c, name](int index) {
                if (index < 0 || index >= static_cast<int>(c.items.size()))
                    return;
                // Index and text are set together before the action, which therefore finds them in
                // agreement.
                c.itemIndex = index;
                c.text = c.items[static_cast<size_t>(index)];
                run(actions_.click, name);
            });
            return combo;
        }
        case shell::ControlKind::Memo:
            return new MemoView(parent);
        case shell::ControlKind::ValueList:
            return nullptr;
    }
    // With no default case, compilers can warn about a kind left out above; this return serves
    // values outside the enumeration.
    return nullptr;
}

}  // namespace qm::ui
