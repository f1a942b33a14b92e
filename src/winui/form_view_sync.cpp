// Writing the model into the native controls. Every write is made under `syncing_`, so
// the notifications it causes (EN_CHANGE of an edit whose text is set, ...) are not
// taken for the user's input.
#include <algorithm>

#include "platform/windows_wide.h"
#include "winui/form_view.h"
#include "winui/win_text.h"

namespace qm::winui {

using shell::ControlKind;

namespace {

// Holds the view's sync mark for one write.
class SyncMark {
public:
    // Counting lets marks nest: an inner one that ends does not lift the outer one. The counter is
    // held by reference and must outlive the mark.
    explicit SyncMark(int& depth) : depth_(depth) { ++depth_; }
    ~SyncMark() { --depth_; }
    SyncMark(const SyncMark&) = delete;
    SyncMark& operator=(const SyncMark&) = delete;

private:
    int& depth_;
};

// `shown` follows every change of the text, the user's included, so the control itself
// need not be asked (a run syncs the window every hundred rows).
void setTextIfChanged(HWND hwnd, std::wstring& shown, const std::wstring& wanted) {
    if (shown == wanted)
        return;
    ::SetWindowTextW(hwnd, wanted.c_str());
    shown = wanted;
}

}  // namespace

// The order of the steps matters. syncBinding() may create new radio buttons, which syncState()
// then enables or disables with the rest. Focus comes last, because a window that is still hidden
// or disabled could not take it properly.
void FormView::sync() {
    SyncMark mark(syncing_);
    for (Binding& b : bindings_) {
        syncBinding(b);
        syncState(b);
    }
    applyFocusRequest();
    // An empty caption leaves the host's title alone. No copy of the title is kept, so the window
    // itself is asked.
    if (!form_.caption.empty()) {
        const std::wstring caption = platform::wideOf(form_.caption);
        if (windowText(host_) != caption)
            ::SetWindowTextW(host_, caption.c_str());
    }
}

// A control without special wishes shares the window font. One that is only bold has size 0 and
// takes the form's size.
HFONT FormView::fontFor(const shell::Control& c) {
    if (!c.bold && c.pointSize == 0)
        return windowFont_;
    return fonts_.get(form_.fontFamily, c.pointSize > 0 ? c.pointSize : form_.fontPointSize,
                      c.bold);
}

void FormView::syncBinding(Binding& b) {
    const shell::Control& c = *b.control;
    switch (c.kind) {
        case ControlKind::Label:
            syncLabel(b);
            break;
        case ControlKind::Button:
            setTextIfChanged(b.hwnd, b.text, platform::wideOf(c.text));
            break;
        case ControlKind::CheckBox:
            setTextIfChanged(b.hwnd, b.text, platform::wideOf(c.text));
            if (b.checked != c.checked) {
                ::SendMessageW(b.hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
                b.checked = c.checked;
            }
            break;
        case ControlKind::Edit:
            syncEdit(b);
            break;
        case ControlKind::GroupBox:
            // The title belongs to the inner frame; the container around it draws no text.
            setTextIfChanged(b.frame, b.text, platform::wideOf(c.text));
            break;
        case ControlKind::RadioGroup:
            syncRadioGroup(b);
            break;
        case ControlKind::ListBox:
            syncList(b);
            break;
        case ControlKind::ComboBox:
            syncCombo(b);
            break;
        case ControlKind::Memo:
            syncMemo(b);
            break;
        // These kinds have no content to write; syncState() alone looks after them.
        case ControlKind::Panel:
        case ControlKind::Image:
        case ControlKind::PageStack:
        case ControlKind::Page:
        case ControlKind::ValueList:
            break;
    }
}

// b.font starts out null, so the first sync always sets the font and fits the size, even for an
// empty text that equals the recorded one.
void FormView::syncLabel(Binding& b) {
    const shell::Control& c = *b.control;
    const bool accessKeys = !c.buddy.empty();
    const std::wstring text = platform::wideOf(accessKeys ? c.text : withoutAccessKeys(c.text));
    const HFONT font = fontFor(c);
    const bool fontChanged = font != b.font;
    if (fontChanged) {
        ::SendMessageW(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        b.font = font;
    }
    // A new font changes the extent even when the text stays the same, so both must be unchanged
    // to stop here.
    if (!fontChanged && text == b.text)
        return;
    setTextIfChanged(b.hwnd, b.text, text);
    // A label takes its text's size. The classic label had no window and drew only its
    // letters; a native one paints its whole area, which, at the size of the layout,
    // would cover the control beside it ("Character Set" reaches into its combo box).
    // Left-aligned, top-aligned text looks the same either way, and never gets cut.
    const SIZE extent = textExtent(font, text, accessKeys);
    ::SetWindowPos(b.hwnd, nullptr, 0, 0, extent.cx, extent.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(b.hwnd, nullptr, TRUE);
}

// What the user typed is already in b.text, so only a change made by the program reaches the box
// and moves the caret.
void FormView::syncEdit(Binding& b) {
    const shell::Control& c = *b.control;
    const std::wstring text = platform::wideOf(c.text);
    if (text != b.text) {
        ::SetWindowTextW(b.hwnd, text.c_str());
        // As the classic edit does when its text is set, show the text from its start.
        ::SendMessageW(b.hwnd, EM_SETSEL, 0, 0);
        b.text = text;
    }
    // The control does not redraw itself for a new password character, hence the invalidation. A
    // character of 0 shows the text in clear.
    if (b.password != c.password) {
        ::SendMessageW(b.hwnd, EM_SETPASSWORDCHAR, c.password ? L'*' : 0, 0);
        ::InvalidateRect(b.hwnd, nullptr, TRUE);
        b.password = c.password;
    }
    if (b.readOnly != c.readOnly) {
        ::SendMessageW(b.hwnd, EM_SETREADONLY, c.readOnly ? TRUE : FALSE, 0);
        b.readOnly = c.readOnly;
    }
}

void FormView::arrangeRadioButtons(Binding& b) {
    // The buttons share the height below the title equally, each row as high as the
    // space allows, the left-over pixels split above and below, as the classic radio
    // group does.
    const shell::Rect& r = b.control->rect;
    const int n = static_cast<int>(b.buttons.size());
    if (n == 0)
        return;
    const int textHeight = lineHeight(windowFont_);
    // For a box 100 high, a text height of 13 and 4 buttons, room is 82 and each row 20. The 2
    // pixels left over put the first row at 13 + 1 + 1 = 15, the others at 35, 55 and 75. A box
    // too low for its buttons still gets rows of one pixel.
    const int room = r.h - textHeight - 5;
    const int rowHeight = std::max(room / n, 1);
    const int top = textHeight + 1 + (room % n) / 2;
    // 8 pixels are kept free on either side.
    const int width = std::max(r.w - 16, 1);
    for (int i = 0; i < n; ++i) {
        ::SetWindowPos(b.buttons[static_cast<size_t>(i)], nullptr, 8, top + i * rowHeight, width,
                       rowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A changed list of items replaces all the buttons; a changed choice only moves the mark.
void FormView::syncRadioGroup(Binding& b) {
    const shell::Control& c = *b.control;
    setTextIfChanged(b.frame, b.text, platform::wideOf(c.text));
    if (c.items != b.items) {
        for (HWND button : b.buttons) {
            // The entry goes before the window does: Windows may give the same handle to a later
            // window, which would then be taken for this button.
            byWindow_.erase(button);
            ::DestroyWindow(button);
        }
        b.buttons.clear();
        // The position is worked out from the address, so b must be the element inside bindings_
        // and never a copy.
        const size_t index = static_cast<size_t>(&b - bindings_.data());
        // The buttons share the group's id. command() tells them apart by window handle.
        const int id = ::GetDlgCtrlID(b.hwnd);
        for (size_t i = 0; i < c.items.size(); ++i) {
            // WS_GROUP on the first button opens the group within which the arrow keys move and
            // checking one button clears the others.
            const DWORD style =
                BS_AUTORADIOBUTTON | WS_VISIBLE | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
            // The rectangle is empty for now; arrangeRadioButtons() needs the final number of
            // buttons to place them.
            HWND button =
                createChild(L"BUTTON", platform::wideOf(c.items[i]), style, 0, {}, b.hwnd, id);
            if (button == nullptr)
                continue;
            // New windows start enabled, and syncState() acts only on a change, so a group that is
            // already disabled has to pass that on here.
            if (!b.enabled)
                ::EnableWindow(button, FALSE);
            b.buttons.push_back(button);
            byWindow_[button] = {index, static_cast<int>(b.buttons.size()) - 1};
        }
        ::SetWindowPos(b.frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        b.items = c.items;
        // -2 is neither a button nor the -1 for no choice, so the comparison below fails and the
        // new buttons get their marks.
        b.index = -2;
        arrangeRadioButtons(b);
    }
    if (b.index == c.itemIndex)
        return;
    for (size_t i = 0; i < b.buttons.size(); ++i) {
        const bool on = static_cast<int>(i) == c.itemIndex;
        ::SendMessageW(b.buttons[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        // The checked button is the one Tab moves to.
        const LONG_PTR style = ::GetWindowLongPtrW(b.buttons[i], GWL_STYLE);
        // With nothing chosen the first button takes the tab stop, so the group can still be
        // reached by keyboard.
        const bool stop = on || (c.itemIndex < 0 && i == 0);
        ::SetWindowLongPtrW(b.buttons[i], GWL_STYLE,
                            stop ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP}));
    }
    b.index = c.itemIndex;
}

// Rows are replaced only when the items differ. Redrawing is off meanwhile, so the list does not
// flicker as it fills.
void FormView::syncList(Binding& b) {
    const shell::Control& c = *b.control;
    if (c.items != b.items) {
        ::SendMessageW(b.hwnd, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(b.hwnd, LB_RESETCONTENT, 0, 0);
        for (const std::string& item : c.items) {
            const std::wstring text = platform::wideOf(item);
            ::SendMessageW(b.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        ::SendMessageW(b.hwnd, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(b.hwnd, nullptr, TRUE);
        b.items = c.items;
        // The reset cleared the selection in the control; the record follows, so that each row to
        // be selected counts as a difference below.
        b.selected.assign(c.items.size(), false);
        b.index = -2;
    }
    const bool multi = c.multiSelect;
    for (size_t i = 0; i < c.items.size(); ++i) {
        // The model's selection may be shorter than its items; the rows it leaves out count as not
        // selected.
        const bool on = i < c.selected.size() && c.selected[i];
        if (b.selected.size() > i && b.selected[i] == on)
            continue;
        // LB_SETSEL works only in lists with multiple selection; the others take LB_SETCURSEL,
        // which also clears the previous row.
        if (multi) {
            ::SendMessageW(b.hwnd, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(i));
        } else if (on) {
            ::SendMessageW(b.hwnd, LB_SETCURSEL, i, 0);
        }
    }
    // The record is brought to one flag per item, whatever the length of the model's list.
    b.selected.assign(c.items.size(), false);
    for (size_t i = 0; i < c.items.size() && i < c.selected.size(); ++i)
        b.selected[i] = c.selected[i];
    if (b.index != c.itemIndex) {
        // FALSE scrolls until the whole row is in view. An index outside the list sends nothing
        // but is still recorded, so it is not looked at again on each sync.
        if (c.itemIndex >= 0 && c.itemIndex < static_cast<int>(c.items.size()))
            ::SendMessageW(b.hwnd, LB_SETCARETINDEX, static_cast<WPARAM>(c.itemIndex), FALSE);
        b.index = c.itemIndex;
    }
}

// Items, choice and text are written in this order because each step can change what the next one
// sets: a reset drops the choice, and choosing overwrites the text.
void FormView::syncCombo(Binding& b) {
    const shell::Control& c = *b.control;
    if (c.items != b.items) {
        ::SendMessageW(b.hwnd, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : c.items) {
            const std::wstring text = platform::wideOf(item);
            ::SendMessageW(b.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        b.items = c.items;
        // Forces the choice to be sent again, which also brings b.text back in step after the
        // reset.
        b.index = -2;
    }
    // An index past the end counts as no choice: 5 with three items becomes -1.
    const int index = c.itemIndex < static_cast<int>(c.items.size()) ? c.itemIndex : -1;
    if (b.index != index) {
        ::SendMessageW(b.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        b.index = index;
        // Choosing puts the entry's text into the box; choosing none empties it.
        b.text = index >= 0 ? platform::wideOf(c.items[static_cast<size_t>(index)]) : L"";
    }
    // Text that is not in the list is put back here. With items "a" and "b", index -1 and text
    // "c", the step above empties the box and this one writes "c".
    const std::wstring text = platform::wideOf(c.text);
    if (text != b.text) {
        ::SetWindowTextW(b.hwnd, text.c_str());
        // The text from its start, nothing marked.
        ::SendMessageW(b.hwnd, CB_SETEDITSEL, 0, MAKELPARAM(0, 0));
        b.text = text;
    }
}

// Changes as little of the box as it can, since a long log would be costly to set again for every
// new line. Lines added at the end are appended, a changed last line is replaced in place, and
// anything else rewrites the whole text.
void FormView::syncMemo(Binding& b) {
    const std::vector<std::string>& lines = b.control->items;
    if (lines == b.items)
        return;
    const auto [diff, unused] =
        std::mismatch(b.items.begin(), b.items.end(), lines.begin(), lines.end());
    // The number of leading lines that are the same in the box and in the model.
    const size_t same = static_cast<size_t>(diff - b.items.begin());
    auto length = [&] { return static_cast<size_t>(::GetWindowTextLengthW(b.hwnd)); };
    // Replaces everything from a position to the end of the text. FALSE keeps the change out of
    // the undo buffer.
    auto replace = [&](size_t from, const std::wstring& text) {
        ::SendMessageW(b.hwnd, EM_SETSEL, from, static_cast<LPARAM>(length()));
        ::SendMessageW(b.hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    };
    auto append = [&](size_t from) {
        for (size_t i = from; i < lines.size(); ++i) {
            const size_t end = length();
            replace(end, L"\r\n" + boxText(lines[i]));
            // The new line begins after the two characters of the line break.
            b.lastLineStart = end + 2;
        }
    };
    // An empty box cannot be appended to, as append() puts a line break first and would leave a
    // blank line at the top.
    if (b.items.empty() || lines.empty()) {
        const std::wstring all = boxLines(lines);
        ::SetWindowTextW(b.hwnd, all.c_str());
        // The last line ends the text, so its start is the total length less its own: 6 units with
        // a last line of 2 give 4.
        b.lastLineStart = lines.empty() ? 0 : all.size() - boxText(lines.back()).size();
    } else if (same == b.items.size()) {
        // All the lines shown are still there, so only the ones after them are added.
        append(same);
    } else if (same + 1 == b.items.size() && lines.size() >= b.items.size()) {
        // Only the last shown line differs. With "a", "b" shown and "a", "c", "d" wanted, same is
        // 1: "b" gives way to "c", and "d" is appended. The size check in the condition ensures
        // that lines[same] exists.
        replace(b.lastLineStart, boxText(lines[same]));
        append(same + 1);
    } else {
        // An earlier line changed or the list became shorter, so the recorded start of the last
        // line is of no use.
        const std::wstring all = boxLines(lines);
        ::SetWindowTextW(b.hwnd, all.c_str());
        b.lastLineStart = all.size() - boxText(lines.back()).size();
    }
    b.items = lines;
    // The newest line in view.
    const size_t end = length();
    ::SendMessageW(b.hwnd, EM_SETSEL, end, static_cast<LPARAM>(end));
    ::SendMessageW(b.hwnd, EM_SCROLLCARET, 0, 0);
}

void FormView::syncState(Binding& b) {
    const shell::Control& c = *b.control;
    // The form decides, not the control's own flag alone, which is how a page learns whether it is
    // to be seen.
    const bool visible = form_.isShown(c);
    if (b.visible != visible) {
        ::ShowWindow(b.hwnd, visible ? SW_SHOWNA : SW_HIDE);
        b.visible = visible;
    }
    if (b.enabled != c.enabled) {
        ::EnableWindow(b.hwnd, c.enabled ? TRUE : FALSE);
        // Disabling the container stops input to the windows inside it but does not grey them, so
        // the frame and the buttons are told one by one.
        if (b.frame != nullptr)
            ::EnableWindow(b.frame, c.enabled ? TRUE : FALSE);
        for (HWND button : b.buttons)
            ::EnableWindow(button, c.enabled ? TRUE : FALSE);
        b.enabled = c.enabled;
    }
}

void FormView::applyFocusRequest() {
    if (form_.focusSerial() == appliedFocusSerial_)
        return;
    // Noted before the lookup, so a request for a control without a window is dropped instead of
    // being tried on every sync.
    appliedFocusSerial_ = form_.focusSerial();
    const Binding* b = bindingOf(form_.focusRequest());
    if (b == nullptr)
        return;
    HWND target = b->hwnd;
    if (!b->buttons.empty()) {
        // With nothing chosen, -1 becomes 0 and the first button gets the focus. An index beyond
        // the buttons leaves it to the group's own window.
        const int checked = std::max(b->control->itemIndex, 0);
        if (checked < static_cast<int>(b->buttons.size()))
            target = b->buttons[static_cast<size_t>(checked)];
    }
    ::SetFocus(target);
}

}  // namespace qm::winui
