// Draws a window of the model (`shell::Form`) with Qt widgets and keeps the two in step.
//
// Every shown control gets one widget at its place inside its parent control's widget,
// with the control's name as objectName. `sync()` writes the model into the widgets; the
// widgets write what the user does (typing, ticking, choosing, selecting) straight back
// into the model, and hand clicks and double clicks to the window's actions, after which
// the view syncs itself. The same view serves every window of the program.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/form_model.h"

namespace qm::ui {

class FormView : public QWidget {
public:
    // What a click or double click on a control runs. They must not throw: the window's
    // own click functions show errors themselves.
    struct Actions {
        std::function<void(const std::string& control)> click;
        std::function<void(const std::string& control)> dblClick;
    };

    FormView(shell::Form& form, Actions actions, QWidget* parent = nullptr);

    // Writes the whole model into the widgets, touching only what differs, so the caret
    // and selection of the edit being typed in stay put. A new focus request of the
    // model is applied once.
    void sync();

    shell::Form& form() { return form_; }
    // The widget of a control; null for a control that has none (key=value lists).
    QWidget* widgetFor(std::string_view name) const;

private:
    struct Binding {
        shell::Control* control;
        QWidget* widget;  // owned by its Qt parent
    };

    void build();
    QWidget* createWidget(shell::Control& c, QWidget* parent);
    void run(const std::function<void(const std::string&)>& action, const std::string& name);
    void syncVisibility(const shell::Control& c, QWidget* w);
    void applyFocusRequest();

    shell::Form& form_;
    Actions actions_;
    std::vector<Binding> bindings_;
    unsigned appliedFocusSerial_ = 0;
};

}  // namespace qm::ui
