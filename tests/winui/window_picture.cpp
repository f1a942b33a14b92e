/*
 * Repaints a window, copies its rectangle from the screen and writes the pixels as a BMP file.
 * Because the source is the screen, anything covering the window is pictured too. The repaint and
 * wait must precede the copy.
 */
#include "window_picture.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "winui/message_loop.h"

namespace qm::test {

namespace {

void settle() {
    // Ten rounds of 30 ms, about 0.3 seconds, keep this thread's messages moving while painting
    // finishes.
    for (int i = 0; i < 10; ++i) {
        winui::processPendingMessages();
        ::Sleep(30);
    }
}

}  // namespace

bool saveWindowPicture(HWND window, const std::filesystem::path& file) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    RECT r{};
    ::GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    // Kept to be put back before GetDIBits, which needs the bitmap selected into no device
    // context.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    ::SelectObject(memory, old);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Rows are padded to four bytes: width 5 gives 15 bytes, rounded up to 16.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(h));
    const int lines = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(),
                                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (lines != h)
        return false;

    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    // Pixels follow both headers, at 14 + 40 = 54 bytes.
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(pixels.size()));
    // Flushing first lets late write errors, like a failed open, return false.
    return static_cast<bool>(out.flush());
}

}  // namespace qm::test
