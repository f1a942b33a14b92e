#include <windows.h>

#include "platform/terminal_columns.h"

namespace qm::platform {

void watchTerminalColumns() {}

int terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info))
        return 0;
    // The window, not the buffer: a buffer wider than its window would keep the end of
    // the line out of sight.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace qm::platform
