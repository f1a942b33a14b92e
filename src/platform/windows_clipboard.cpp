#include "platform/windows_clipboard.h"

#include <cstring>
#include <memory>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/windows_wide.h"

namespace qm::platform {

namespace {

[[noreturn]] void fail(DWORD error) {
    throw Error("Cannot copy to the clipboard. " + windowsReason(error));
}

struct GlobalFreer {
    void operator()(void* memory) const { ::GlobalFree(memory); }
};

// Open while the object lives.
class ClipboardSession {
public:
    explicit ClipboardSession(HWND owner) {
        // Another program may hold the clipboard for a moment (a clipboard manager reading
        // the last copy): a few short tries before giving up.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (::OpenClipboard(owner) != 0) {
                open_ = true;
                return;
            }
            ::Sleep(20);
        }
        fail(::GetLastError());
    }
    ~ClipboardSession() {
        if (open_)
            ::CloseClipboard();
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

private:
    bool open_ = false;
};

}  // namespace

WindowsClipboard::WindowsClipboard()
    // The predefined STATIC class needs no class of our own to be registered.
    : owner_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr)) {
    if (owner_ == nullptr)
        fail(::GetLastError());
}

WindowsClipboard::~WindowsClipboard() {
    ::DestroyWindow(owner_);
}

void WindowsClipboard::setText(const std::string& text) {
    const std::wstring wide = wideOf(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    std::unique_ptr<void, GlobalFreer> memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory)
        fail(::GetLastError());
    void* target = ::GlobalLock(memory.get());
    if (target == nullptr)
        fail(::GetLastError());
    std::memcpy(target, wide.c_str(), bytes);
    ::GlobalUnlock(memory.get());

    const ClipboardSession clipboard(owner_);
    if (::EmptyClipboard() == 0)
        fail(::GetLastError());
    if (::SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr)
        fail(::GetLastError());
    memory.release();  // the system's now
}

}  // namespace qm::platform
