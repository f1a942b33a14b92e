// A picture of a window as it is on screen (frame and caption included), saved as a
// 24-bit bitmap file.
#pragma once

#include <windows.h>

#include <filesystem>

namespace qm::test {

// Lets the window paint first. False when the file could not be written.
bool saveWindowPicture(HWND window, const std::filesystem::path& file);

}  // namespace qm::test
