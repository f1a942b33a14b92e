// The clipboard on Windows, for the window program: Unicode text (CF_UNICODETEXT), so
// that text in any script arrives intact in the program it is pasted into.
#pragma once

#include <windows.h>

#include <string>

#include "platform/services.h"

namespace qm::platform {

class WindowsClipboard final : public Clipboard {
public:
    // The clipboard takes text only from a window: a message-only window of its own, made
    // here, serves as that owner. Throws qm::Error when it cannot be made.
    WindowsClipboard();
    ~WindowsClipboard() override;
    WindowsClipboard(const WindowsClipboard&) = delete;
    WindowsClipboard& operator=(const WindowsClipboard&) = delete;

    // Replaces the clipboard's content with `text` (UTF-8). Throws qm::Error
    // "Cannot copy to the clipboard. <reason>" when another program keeps the clipboard
    // open or the system refuses.
    void setText(const std::string& text) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace qm::platform
