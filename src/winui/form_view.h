// Draws a window of the model (`shell::Form`) with the system's own controls and keeps
// the two in step.
//
// Every shown control gets one native control at its place inside its parent control's
// window. `sync()` writes the model into the controls, touching only what differs; what
// the user does (typing, ticking, choosing, selecting) goes straight back into the model,
// and clicks and double clicks run the window's actions, after which the view syncs
// itself. Panels, pages and group boxes are container windows of our own class, which
// hand their children's notifications to the top-level window and so to this view.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/form_model.h"
#include "winui/font_cache.h"

namespace qm::winui {

class FormView {
public:
    // What a click or double click on a control runs. They must not throw: the window's
    // own click functions show errors themselves.
    struct Actions {
        std::function<void(const std::string& control)> click;
        std::function<void(const std::string& control)> dblClick;
    };

    // Creates the controls inside `host`, whose client area is the form's.
    FormView(shell::Form& form, Actions actions, HWND host, FontCache& fonts);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    void sync();

    shell::Form& form() { return form_; }
    // The native control of a model control; null for one that has none (key=value
    // lists). For a radio group, `part` picks its button; -1 is the group itself.
    HWND windowFor(std::string_view name, int part = -1) const;
    // The font the window's controls are drawn in.
    HFONT windowFont() const { return windowFont_; }

    // From the host's window procedure: a child's WM_COMMAND, its WM_CTLCOLOR* (null
    // brush: the system's colours) and its WM_SETCURSOR. Each says whether it was ours.
    bool command(HWND from, UINT code);
    HBRUSH colourOf(HWND control, HDC dc);
    bool setCursorFor(HWND control);
    // Enter pressed: the focused push button is pressed, as in a dialog; true if there
    // was one. Elsewhere Enter does nothing (the window has no default button).
    bool pressFocusedButton();

    // True while an action of this view runs.
    bool inAction() const { return actionDepth_ > 0; }

private:
    struct Binding {
        shell::Control* control = nullptr;
        HWND hwnd = nullptr;
        HWND frame = nullptr;       // the frame drawn inside a group box or radio group
        std::vector<HWND> buttons;  // a radio group's buttons
        // What the control shows now, so that sync touches only what differs.
        std::wstring text;
        std::vector<std::string> items;
        std::vector<bool> selected;
        int index = -2;
        bool checked = false;
        HFONT font = nullptr;
        size_t lastLineStart = 0;  // the memo's last line, in UTF-16 units
        bool enabled = true;
        bool visible = true;
        bool readOnly = false;
        bool password = false;
    };

    void build(HWND host);
    void create(Binding& b, HWND parent, int id);
    HWND createChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                     const shell::Rect& r, HWND parent, int id);
    void syncBinding(Binding& b);
    void syncLabel(Binding& b);
    void syncEdit(Binding& b);
    void syncRadioGroup(Binding& b);
    void syncList(Binding& b);
    void syncCombo(Binding& b);
    void syncMemo(Binding& b);
    void syncState(Binding& b);
    void arrangeRadioButtons(Binding& b);
    void run(const std::function<void(const std::string&)>& action, const std::string& name);
    void applyFocusRequest();
    Binding* bindingOf(std::string_view name);
    const Binding* bindingOf(std::string_view name) const;
    HBRUSH brushFor(shell::Colour colour);
    HFONT fontFor(const shell::Control& c);

    shell::Form& form_;
    Actions actions_;
    FontCache& fonts_;
    HFONT windowFont_ = nullptr;
    std::vector<Binding> bindings_;
    // Every native window of a control (buttons of radio groups included): binding
    // index, and the button's place or -1.
    std::unordered_map<HWND, std::pair<size_t, int>> byWindow_;
    HBRUSH silver_ = nullptr;
    HBITMAP banner_ = nullptr;
    HWND host_ = nullptr;
    int syncing_ = 0;
    int actionDepth_ = 0;
    unsigned appliedFocusSerial_ = 0;
};

}  // namespace qm::winui
