/*
 * Builds one widget per control of a form and keeps the two in step. build creates the widgets and
 * records each pair in bindings_; sync then pushes the model's state into them, and run calls an
 * action and syncs afterwards. The bindings point into the form, so the form must outlive the
 * view's use of them.
 */
#include "ui/form_view.h"

#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "ui/control_sync.h"
#include "ui/qt_text.h"
#include "ui/radio_group_box.h"

namespace qm::ui {

using shell::ControlKind;

FormView::FormView(shell::Form& form, Actions actions, QWidget* parent)
    : QWidget(parent), form_(form), actions_(std::move(actions)) {
    setObjectName(toQt(form.name()));
    if (form.clientWidth > 0 && form.clientHeight > 0) {
        setFixedSize(form.clientWidth, form.clientHeight);
    }
    build();
    sync();
}

void FormView::build() {
    for (const auto& owned : form_.controls()) {
        shell::Control& c = *owned;
        // Finds only widgets built so far; a parent that has none is replaced by the view itself.
        QWidget* parent = c.parent.empty() ? this : widgetFor(c.parent);
        if (parent == nullptr)
            parent = this;
        QWidget* w = createWidget(c, parent);
        if (w == nullptr)
            continue;
        w->setObjectName(toQt(c.name));
        w->setGeometry(c.rect.x, c.rect.y, c.rect.w, c.rect.h);
        bindings_.push_back({&c, w});
    }
    // A label's buddy may be created after the label itself.
    for (const Binding& b : bindings_) {
        if (b.control->buddy.empty())
            continue;
        if (auto* label = dynamic_cast<QLabel*>(b.widget))
            label->setBuddy(widgetFor(b.control->buddy));
    }
}

QWidget* FormView::widgetFor(std::string_view name) const {
    for (const Binding& b : bindings_) {
        if (b.control->name == name)
            return b.widget;
    }
    return nullptr;
}

void FormView::run(const std::function<void(const std::string&)>& action, const std::string& name) {
    // The action may close or even destroy the window this view sits in.
    QPointer<FormView> self(this);
    if (action)
        action(name);
    // The guarded pointer turns null if the action destroyed this view, and then no member may be
    // touched.
    if (self)
        sync();
}

void FormView::sync() {
    for (const Binding& b : bindings_) {
        syncControl(*b.control, b.widget);
        syncVisibility(*b.control, b.widget);
        // Asks for the widget's own flag relative to its parent; isEnabled would also report false
        // under a disabled ancestor and trigger needless writes.
        if (b.widget->isEnabledTo(b.widget->parentWidget()) != b.control->enabled) {
            b.widget->setEnabled(b.control->enabled);
        }
    }
    // Runs after visibility and enabled state are updated, as a disabled widget cannot take the
    // focus.
    applyFocusRequest();
    if (!form_.caption.empty() && window()->windowTitle() != toQt(form_.caption)) {
        window()->setWindowTitle(toQt(form_.caption));
    }
}

void FormView::syncVisibility(const shell::Control& c, QWidget* w) {
    const bool visible = form_.isShown(c);
    // isHidden reflects the widget's own setting, whereas isVisible is also false while the window
    // is not yet shown. Equal values here mean that the two disagree.
    if (w->isHidden() == visible)
        w->setVisible(visible);
}

void FormView::applyFocusRequest() {
    // Each request is honoured once; without the serial, every sync would pull the focus back from
    // where the user moved it.
    if (form_.focusSerial() == appliedFocusSerial_)
        return;
    appliedFocusSerial_ = form_.focusSerial();
    QWidget* target = widgetFor(form_.focusRequest());
    if (auto* group = dynamic_cast<RadioGroupBox*>(target)) {
        // The focus goes to the checked button, or to the first one when the index is -1.
        QWidget* checked = group->button(std::max(group->checkedIndex(), 0));
        if (checked != nullptr)
            target = checked;
    }
    if (target != nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

}  // namespace qm::ui
