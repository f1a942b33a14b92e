/*
 * Wraps one form in a top-level window and routes its messages to the form's view. The constructor
 * creates the window, attaches the object through the window's user data, and builds the view
 * last, since the view needs the window handle. After that the static procedure finds the object
 * again and forwards to the member handler, which turns to the view or the stored callbacks and
 * leaves other messages to the system's default.
 */
#include "winui/form_window.h"

#include "platform/error.h"
#include "platform/windows_wide.h"
#include "winui/container_window.h"

namespace qm::winui {

namespace {

// Without WS_VISIBLE the window stays hidden until show(). WS_CLIPCHILDREN keeps the window's own
// painting off its controls.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;

// The static local registers the class on the first call only; later windows reuse the name.
const wchar_t* windowClass() {
    // The window procedure is set per window once its object is attached.
    static const wchar_t* const name = registerWindowClass(L"QuillmereWindow", &DefWindowProcW);
    return name;
}

}  // namespace

FormWindow::FormWindow(shell::Form& form, FormView::Actions actions, FontCache& fonts, HWND owner)
    : owner_(owner) {
    // The rectangle grows outwards from the client area. With 3-pixel borders and a 26-pixel top,
    // 400 by 300 becomes {-3, -26, 403, 303}, so the window is 406 by 329.
    RECT frame{0, 0, form.clientWidth, form.clientHeight};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const std::wstring caption = platform::wideOf(form.caption);
    hwnd_ = ::CreateWindowExW(kExStyle, windowClass(), caption.c_str(), kStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                              owner, nullptr, programInstance(), nullptr);
    if (hwnd_ == nullptr)
        throw Error("The window could not be created (error " + std::to_string(::GetLastError()) +
                    ")");
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
    // Until this assignment view_ is null, so messages sent while the controls are being made get
    // the default handling.
    view_ = std::make_unique<FormView>(form, std::move(actions), hwnd_, fonts);
}

FormWindow::~FormWindow() {
    // Detached first, so that messages sent during DestroyWindow no longer reach this object.
    if (hwnd_ != nullptr) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
}

LRESULT CALLBACK FormWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->view_ == nullptr)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    return self->handle(msg, wp, lp);
}

LRESULT FormWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            // A control's notification carries its handle in lp and the notification code in the
            // high word of wp.
            if (lp != 0) {
                view_->command(reinterpret_cast<HWND>(lp), HIWORD(wp));
            } else if (LOWORD(wp) == IDOK) {
                // Enter, from the dialog keys: only a focused button takes it. Escape's
                // IDCANCEL does nothing: the window has no cancel button.
                view_->pressFocusedButton();
            }
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            if (HBRUSH brush =
                    view_->colourOf(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_SETCURSOR:
            if (view_->setCursorFor(reinterpret_cast<HWND>(wp)))
                return TRUE;
            break;
        case WM_ACTIVATE:
            // As a dialog does: the keyboard comes back to the control that had it, or to
            // the first control Tab reaches, never to the bare window (where Tab and the
            // access keys would do nothing).
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                // Focus outside this window is stored as null.
                lastFocus_ = focus != nullptr && ::IsChild(hwnd_, focus) ? focus : nullptr;
            } else {
                // The remembered control may have been destroyed, hidden or disabled in the
                // meantime, so it is checked again.
                HWND target = lastFocus_ != nullptr && ::IsChild(hwnd_, lastFocus_) &&
                                      ::IsWindowVisible(lastFocus_) && ::IsWindowEnabled(lastFocus_)
                                  ? lastFocus_
                                  : ::GetNextDlgTabItem(hwnd_, nullptr, FALSE);
                if (target != nullptr)
                    ::SetFocus(target);
            }
            return 0;
        case WM_QUERYENDSESSION:
            return mayEnd_ && !mayEnd_() ? FALSE : TRUE;
        case WM_ENDSESSION:
            // wp is zero when the session end was called off; the callback then doesn't run.
            if (wp != 0 && ending_)
                ending_();
            return 0;
        case WM_CLOSE:
            // Neither branch goes on to DefWindowProcW, which would destroy the window.
            if (onClose_) {
                onClose_();
            } else {
                hide();
            }
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

void FormWindow::show() {
    view_->sync();
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
}

void FormWindow::hide() {
    ::ShowWindow(hwnd_, SW_HIDE);
}

bool FormWindow::isVisible() const {
    return ::IsWindowVisible(hwnd_) != 0;
}

void FormWindow::centre() {
    RECT area{};
    // A hidden owner counts as none.
    if (owner_ != nullptr && ::IsWindowVisible(owner_)) {
        ::GetWindowRect(owner_, &area);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // An 800-wide window over a 600-wide owner at 50 gives 50 - 100 = -50; the call below raises
    // that to 50, keeping the caption's left end in reach.
    const int x = area.left + (area.right - area.left - w) / 2;
    const int y = area.top + (area.bottom - area.top - h) / 2;
    ::SetWindowPos(hwnd_, nullptr, x < area.left ? area.left : x, y < area.top ? area.top : y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qm::winui
