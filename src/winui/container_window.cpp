/*
 * Supplies the plain child window that holds other controls, and the helper that registers window
 * classes for the program. Colour requests, commands and cursor queries from children go straight
 * to the root window, whose answer is handed back as the container's own. The bevel is a flag in
 * the window's user data, which the paint handler reads.
 */
#include "winui/container_window.h"

namespace qm::winui {

namespace {

constexpr LONG_PTR kBevelled = 1;

void paintBevel(HWND hwnd) {
    // BeginPaint also validates the dirty area; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT r;
    ::GetClientRect(hwnd, &r);
    ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    ::EndPaint(hwnd, &ps);
}

LRESULT CALLBACK containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // The top-level window knows the controls; children of nested containers
            // reach it through each container on the way.
            return ::SendMessageW(::GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
        case WM_SETCURSOR:
            // wp is the window under the pointer. Over the container itself the default handling
            // sets the class cursor.
            if (reinterpret_cast<HWND>(wp) != hwnd &&
                ::SendMessageW(::GetAncestor(hwnd, GA_ROOT), msg, wp, lp) != 0) {
                // TRUE ends the processing; going on to the default handling would put the arrow
                // back.
                return TRUE;
            }
            break;
        case WM_PAINT:
            if (::GetWindowLongPtrW(hwnd, GWLP_USERDATA) == kBevelled) {
                paintBevel(hwnd);
                return 0;
            }
            break;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

HINSTANCE programInstance() {
    return ::GetModuleHandleW(nullptr);
}

const wchar_t* registerWindowClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = programInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A class brush may be a system colour index plus one, which needs no brush object.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
    return name;
}

const wchar_t* containerClass() {
    static const wchar_t* const name = registerWindowClass(L"QuillmereContainer", containerProc);
    return name;
}

// The flag takes up GWLP_USERDATA, so nothing else may be stored there for a container.
void setBevelled(HWND container, bool bevelled) {
    ::SetWindowLongPtrW(container, GWLP_USERDATA, bevelled ? kBevelled : 0);
}

}  // namespace qm::winui
