/*
 * Builds the native controls for a form and carries the user's input back into the model. The
 * constructor creates the windows without text and lets sync() fill them in. After that the host
 * passes in notifications, which are matched to a control by window handle. Input is stored both
 * in the model and in the binding's record of what is shown, so that the next sync finds nothing
 * to write back. Clicks then run an action, followed by a sync.
 */
#include "winui/form_view.h"

#include "platform/windows_wide.h"
#include "winui/container_window.h"
#include "winui/resources.h"
#include "winui/win_text.h"

namespace qm::winui {

using shell::ControlKind;

namespace {

// Ids of the controls start above the dialog manager's own (IDOK, IDCANCEL, ...), so
// Enter and Escape never reach an action.
constexpr int kFirstControlId = 1000;
// List rows keep the classic height, whatever the font asks for.
constexpr int kListRowHeight = 13;
constexpr int kDefaultDropDownRows = 8;

}  // namespace

// The order matters: createChild() sends the window font to each new control, so the font must be
// there before build(), and sync() needs the bindings that build() makes.
FormView::FormView(shell::Form& form, Actions actions, HWND host, FontCache& fonts)
    : form_(form), actions_(std::move(actions)), fonts_(fonts), host_(host) {
    windowFont_ = fonts_.get(form.fontFamily, form.fontPointSize, false);
    silver_ = ::CreateSolidBrush(RGB(0xc0, 0xc0, 0xc0));
    build(host);
    sync();
}

// Only the brush and the bitmap are the view's own. The font belongs to the cache, and the child
// windows go when their parent window is destroyed.
FormView::~FormView() {
    if (silver_ != nullptr)
        ::DeleteObject(silver_);
    if (banner_ != nullptr)
        ::DeleteObject(banner_);
}

// A parent has to come before its children in the form's list, because the lookup sees only the
// bindings made so far. A control whose parent is not found is placed directly in the host.
void FormView::build(HWND host) {
    bindings_.reserve(form_.controls().size());
    for (const auto& owned : form_.controls()) {
        shell::Control& c = *owned;
        if (c.kind == ControlKind::ValueList)
            continue;
        const Binding* parentBinding = c.parent.empty() ? nullptr : bindingOf(c.parent);
        HWND parent = parentBinding != nullptr ? parentBinding->hwnd : host;
        Binding b;
        b.control = &c;
        // Ids count the controls really created: the first gets 1000, the next 1001. A skipped or
        // failed control uses up no number.
        create(b, parent, kFirstControlId + static_cast<int>(bindings_.size()));
        if (b.hwnd == nullptr)
            continue;
        // The map holds a position rather than a pointer, so it stays right when the binding is
        // moved into the vector. The -1 marks the control's main window, as opposed to a radio
        // button.
        const size_t index = bindings_.size();
        byWindow_[b.hwnd] = {index, -1};
        for (size_t i = 0; i < b.buttons.size(); ++i)
            byWindow_[b.buttons[i]] = {index, static_cast<int>(i)};
        bindings_.push_back(std::move(b));
    }
    // A frame sits beneath the controls in its box: created first, it would be drawn over
    // them.
    for (const Binding& b : bindings_) {
        if (b.frame != nullptr)
            ::SetWindowPos(b.frame, HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// For a child window the menu argument of CreateWindowExW carries the control id. The font is sent
// separately, since a new control would otherwise draw in the system font.
HWND FormView::createChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                           const shell::Rect& r, HWND parent, int id) {
    HWND hwnd = ::CreateWindowExW(
        exStyle, cls, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, r.x, r.y, r.w, r.h, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), programInstance(), nullptr);
    if (hwnd != nullptr)
        ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_), FALSE);
    return hwnd;
}

void FormView::create(Binding& b, HWND parent, int id) {
    shell::Control& c = *b.control;
    const shell::Rect& r = c.rect;
    // Pages start hidden whatever the model says; syncState() shows the right one once the form
    // has been asked.
    const DWORD shown = c.visible && c.kind != ControlKind::Page ? WS_VISIBLE : 0;
    b.visible = shown != 0;
    const DWORD container = WS_CLIPCHILDREN | shown;
    switch (c.kind) {
        case ControlKind::Panel:
        case ControlKind::PageStack:
        case ControlKind::Page:
            b.hwnd =
                createChild(containerClass(), L"", container, WS_EX_CONTROLPARENT, r, parent, id);
            setBevelled(b.hwnd, c.bevelled);
            break;
        case ControlKind::Label: {
            // Only a label with a buddy has an access key; in the others an ampersand is an
            // ordinary character.
            const DWORD prefix = c.buddy.empty() ? SS_NOPREFIX : 0;
            b.hwnd =
                createChild(L"STATIC", L"", SS_LEFTNOWORDWRAP | prefix | shown, 0, r, parent, id);
            break;
        }
        case ControlKind::Image:
            // SS_NOTIFY makes the static control report clicks; without it STN_CLICKED would never
            // arrive.
            b.hwnd = createChild(L"STATIC", L"", SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE | shown, 0,
                                 r, parent, id);
            // One bitmap serves all image controls, so it is loaded for the first and reused for
            // the rest.
            if (banner_ == nullptr) {
                banner_ = static_cast<HBITMAP>(::LoadImageW(
                    programInstance(), MAKEINTRESOURCEW(kBannerBitmap), IMAGE_BITMAP, 0, 0, 0));
            }
            // A bitmap control may take on the size of its picture, so the layout's rectangle is
            // set again afterwards.
            if (b.hwnd != nullptr && banner_ != nullptr) {
                ::SendMessageW(b.hwnd, STM_SETIMAGE, IMAGE_BITMAP,
                               reinterpret_cast<LPARAM>(banner_));
                ::SetWindowPos(b.hwnd, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case ControlKind::Button:
            b.hwnd =
                createChild(L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP | shown, 0, r, parent, id);
            break;
        case ControlKind::CheckBox:
            // The automatic style flips the mark before BN_CLICKED is sent, so command() only has
            // to read it.
            b.hwnd =
                createChild(L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP | shown, 0, r, parent, id);
            break;
        case ControlKind::Edit:
            b.hwnd = createChild(L"EDIT", L"",
                                 ES_AUTOHSCROLL | WS_TABSTOP | (c.password ? ES_PASSWORD : 0) |
                                     (c.readOnly ? ES_READONLY : 0) | shown,
                                 WS_EX_CLIENTEDGE, r, parent, id);
            if (b.hwnd != nullptr && c.password)
                ::SendMessageW(b.hwnd, EM_SETPASSWORDCHAR, L'*', 0);  // whatever the system's habit
            b.readOnly = c.readOnly;
            b.password = c.password;
            break;
        case ControlKind::Memo:
            b.hwnd = createChild(
                L"EDIT", L"",
                ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | shown,
                WS_EX_CLIENTEDGE, r, parent, id);
            if (b.hwnd != nullptr)
                ::SendMessageW(b.hwnd, EM_SETLIMITTEXT, 0, 0);  // the system's maximum
            b.readOnly = true;
            break;
        case ControlKind::GroupBox:
        case ControlKind::RadioGroup:
            // Not clipping its children: the frame covers the whole box and draws no
            // background, so the box erases the area under it.
            b.hwnd = createChild(containerClass(), L"", shown, WS_EX_CONTROLPARENT, r, parent, id);
            if (b.hwnd == nullptr)
                break;
            // The box itself is a container, so its title and border come from this inner group
            // box button. Its position is relative to the box, hence 0, 0.
            b.frame = createChild(L"BUTTON", L"", BS_GROUPBOX | WS_VISIBLE, 0,
                                  shell::Rect{0, 0, r.w, r.h}, b.hwnd, id);
            break;
        case ControlKind::ListBox:
            // LBS_NOINTEGRALHEIGHT keeps the height of the layout; the list would otherwise shrink
            // to a whole number of rows.
            b.hwnd = createChild(L"LISTBOX", L"",
                                 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP |
                                     (c.multiSelect ? LBS_EXTENDEDSEL : 0) | shown,
                                 WS_EX_CLIENTEDGE, r, parent, id);
            if (b.hwnd != nullptr)
                ::SendMessageW(b.hwnd, LB_SETITEMHEIGHT, 0, kListRowHeight);
            break;
        case ControlKind::ComboBox: {
            // The height of a drop-down combo box is that of its open list.
            const int rows = c.dropDownRows > 0 ? c.dropDownRows : kDefaultDropDownRows;
            shell::Rect dropped = r;
            // With a box 21 pixels high and 8 rows this is 21 + 8 * 13 + 2 = 127.
            dropped.h = r.h + rows * kListRowHeight + 2;
            b.hwnd = createChild(L"COMBOBOX", L"",
                                 CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | shown,
                                 0, dropped, parent, id);
            break;
        }
        // build() skips this kind before it gets here; the case only completes the switch.
        case ControlKind::ValueList:
            break;
    }
}

// The pointer is good only until bindings_ grows, so build() uses it before adding the next entry.
FormView::Binding* FormView::bindingOf(std::string_view name) {
    for (Binding& b : bindings_) {
        if (b.control->name == name)
            return &b;
    }
    return nullptr;
}

const FormView::Binding* FormView::bindingOf(std::string_view name) const {
    return const_cast<FormView*>(this)->bindingOf(name);
}

// Null comes back for an unknown name and for a part beyond the last button.
HWND FormView::windowFor(std::string_view name, int part) const {
    const Binding* b = bindingOf(name);
    if (b == nullptr)
        return nullptr;
    if (part < 0)
        return b->hwnd;
    return part < static_cast<int>(b->buttons.size()) ? b->buttons[static_cast<size_t>(part)]
                                                      : nullptr;
}

// A counter rather than a flag, because an action may run a message loop in which another click
// starts a second one. The sync comes after the decrement, so inAction() no longer counts this
// action. An exception would skip the decrement, which is why actions must not throw.
void FormView::run(const std::function<void(const std::string&)>& action, const std::string& name) {
    ++actionDepth_;
    if (action)
        action(name);
    --actionDepth_;
    sync();
}

// True means that the window belongs to this view, even when the code calls for nothing.
bool FormView::command(HWND from, UINT code) {
    const auto found = byWindow_.find(from);
    if (found == byWindow_.end())
        return false;
    if (syncing_ > 0)
        return true;  // what sync writes is not the user's input
    Binding& b = bindings_[found->second.first];
    const int part = found->second.second;
    shell::Control& c = *b.control;
    // A copy, so the action's argument does not depend on the model's string while the action
    // runs.
    const std::string name = c.name;
    switch (c.kind) {
        case ControlKind::Button:
            if (code == BN_CLICKED)
                run(actions_.click, name);
            break;
        case ControlKind::Image:
            if (code == STN_CLICKED)
                run(actions_.click, name);
            break;
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                c.checked = ::SendMessageW(from, BM_GETCHECK, 0, 0) == BST_CHECKED;
                // Recording the new state here as well keeps the following sync from sending it
                // back to the control.
                b.checked = c.checked;
                run(actions_.click, name);
            }
            break;
        case ControlKind::RadioGroup:
            // As with the classic control, only a change of choice is a click.
            if (code == BN_CLICKED && part >= 0 && c.itemIndex != part) {
                c.itemIndex = part;
                b.index = part;
                run(actions_.click, name);
            }
            break;
        case ControlKind::Edit:
            if (code == EN_CHANGE) {
                // Typing runs no action and no sync. With b.text equal to the model, a later sync
                // leaves the box alone and the caret where the user put it.
                b.text = windowText(from);
                c.text = platform::utf8OfWide(b.text);
            }
            break;
        case ControlKind::ListBox:
            if (code == LBN_SELCHANGE) {
                // The notification does not say which rows changed, so all are read again. The
                // loop stops at the shorter of the two lists, and an error from LB_GETSEL is
                // negative, which counts as not selected.
                const int n = static_cast<int>(::SendMessageW(from, LB_GETCOUNT, 0, 0));
                c.selected.assign(c.items.size(), false);
                for (int i = 0; i < n && i < static_cast<int>(c.items.size()); ++i)
                    c.selected[static_cast<size_t>(i)] = ::SendMessageW(from, LB_GETSEL, i, 0) > 0;
                c.itemIndex = static_cast<int>(::SendMessageW(from, LB_GETCARETINDEX, 0, 0));
                // A caret beyond the model's items is stored as no choice.
                if (c.itemIndex >= static_cast<int>(c.items.size()))
                    c.itemIndex = -1;
                b.selected = c.selected;
                b.index = c.itemIndex;
            } else if (code == LBN_DBLCLK) {
                run(actions_.dblClick, name);
            }
            break;
        case ControlKind::ComboBox:
            if (code == CBN_EDITCHANGE) {
                b.text = windowText(from);
                form_.setComboText(name, platform::utf8OfWide(b.text));
                // setComboText() may change the chosen entry. Taking over the index keeps the next
                // sync from sending CB_SETCURSEL, which would overwrite what is being typed.
                b.index = c.itemIndex;
            } else if (code == CBN_SELCHANGE) {
                const int index = static_cast<int>(::SendMessageW(from, CB_GETCURSEL, 0, 0));
                if (index < 0 || index >= static_cast<int>(c.items.size()))
                    break;
                c.itemIndex = index;
                // When this notification arrives the edit part may still hold the old text, so the
                // text is taken from the chosen item.
                c.text = c.items[static_cast<size_t>(index)];
                b.index = index;
                b.text = platform::wideOf(c.text);
                run(actions_.click, name);
            }
            break;
        default:
            break;
    }
    return true;
}

// Callers must not delete the result: the system owns its colour brushes, and the view keeps the
// silver one until it ends.
HBRUSH FormView::brushFor(shell::Colour colour) {
    switch (colour) {
        case shell::Colour::ButtonFace:
            return ::GetSysColorBrush(COLOR_BTNFACE);
        case shell::Colour::Silver:
            return silver_;
        case shell::Colour::Window:
        case shell::Colour::Default:
            break;
    }
    return ::GetSysColorBrush(COLOR_WINDOW);
}

// Answers a WM_CTLCOLOR* message for edits and memos; null leaves the control to the system's
// colours.
HBRUSH FormView::colourOf(HWND control, HDC dc) {
    const auto found = byWindow_.find(control);
    if (found == byWindow_.end())
        return nullptr;
    const shell::Control& c = *bindings_[found->second.first].control;
    if (c.kind != ControlKind::Edit && c.kind != ControlKind::Memo)
        return nullptr;
    // A read-only box keeps its own colour, as the classic controls drew it; the system
    // would paint it in the dialog colour.
    if (c.colour == shell::Colour::Default && !c.readOnly)
        return nullptr;
    const HBRUSH brush = brushFor(c.colour);
    // The brush fills only the area around the text. The colour behind the letters is set on the
    // device context, so it is read out of the brush to make the two match.
    LOGBRUSH lb{};
    ::GetObjectW(brush, sizeof lb, &lb);
    ::SetBkColor(dc, lb.lbColor);
    return brush;
}

// Check boxes and radio buttons are native buttons too, so the kind in the model decides, not the
// window class.
bool FormView::pressFocusedButton() {
    HWND focus = ::GetFocus();
    const auto found = byWindow_.find(focus);
    if (found == byWindow_.end() ||
        bindings_[found->second.first].control->kind != ControlKind::Button) {
        return false;
    }
    ::SendMessageW(focus, BM_CLICK, 0, 0);
    // SendMessage returns only after the click has gone through command(), so the action has
    // finished by now.
    return true;
}

// Shows the hand over images, which can be clicked. True tells the caller that the cursor is set
// and must not be replaced.
bool FormView::setCursorFor(HWND control) {
    const auto found = byWindow_.find(control);
    if (found == byWindow_.end() ||
        bindings_[found->second.first].control->kind != ControlKind::Image) {
        return false;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return true;
}

}  // namespace qm::winui
