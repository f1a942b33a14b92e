/*
 * Closes message boxes from a thread timer, whose ticks still arrive while a box is open because
 * the box runs a message loop on the same thread. Each tick lists the thread's visible dialogs,
 * records what a new one shows, asks the callback for a button id and posts that button's click.
 * The timer callback has no room for an object, so a file-wide pointer leads it to the answerer
 * made last.
 */
#include "message_box_answerer.h"

#include <algorithm>

#include "platform/windows_wide.h"

namespace qm::test {

namespace {

MessageBoxAnswerer* current = nullptr;

std::wstring classOf(HWND hwnd) {
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 63);
    return name;
}

std::string textOf(HWND hwnd) {
    wchar_t text[4096] = {};
    ::GetWindowTextW(hwnd, text, 4095);
    return platform::utf8OfWide(text);
}

}  // namespace

SeenMessageBox describeMessageBox(HWND box) {
    SeenMessageBox seen;
    seen.window = box;
    seen.caption = textOf(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        const std::wstring cls = classOf(child);
        const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
        if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            seen.buttons.push_back(textOf(child));
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            // The static's type is a number under a mask, not a flag. An icon control that holds
            // no picture does not count as an icon.
            if ((style & SS_TYPEMASK) == SS_ICON) {
                seen.icon = seen.icon || ::SendMessageW(child, STM_GETICON, 0, 0) != 0;
            } else if (!textOf(child).empty()) {
                seen.text += (seen.text.empty() ? "" : "\n") + textOf(child);
            }
        }
    }
    return seen;
}

namespace {

// #32770 is the system's class for all dialogs, so file dialogs are found as well as message
// boxes. Returning TRUE keeps the enumeration going.
BOOL CALLBACK collect(HWND hwnd, LPARAM out) {
    if (::IsWindowVisible(hwnd) && classOf(hwnd) == L"#32770")
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
    return TRUE;
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(std::function<int(const SeenMessageBox&)> answer)
    : answer_(std::move(answer)) {
    current = this;
    timer_ = ::SetTimer(nullptr, 0, 50, &onTimer);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    if (timer_ != 0)
        ::KillTimer(nullptr, timer_);
    // The pointer is cleared only if it is still this object's, so that a later answerer stays
    // connected.
    if (current == this)
        current = nullptr;
}

void CALLBACK MessageBoxAnswerer::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (current != nullptr)
        current->look();
}

void MessageBoxAnswerer::look() {
    // A closed box's handle may come back for a later one.
    std::erase_if(answered_, [](HWND h) { return !::IsWindow(h) || !::IsWindowVisible(h); });
    std::vector<HWND> boxes;
    ::EnumThreadWindows(::GetCurrentThreadId(), &collect, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
        if (std::find(answered_.begin(), answered_.end(), box) != answered_.end())
            continue;
        // Noted before the callbacks run: if they handle messages and another tick comes in, the
        // box is not answered twice.
        answered_.push_back(box);
        seen_.push_back(describeMessageBox(box));
        if (beforeAnswer)
            beforeAnswer(box);
        const int id = answer_(seen_.back());
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
    }
}

}  // namespace qm::test
