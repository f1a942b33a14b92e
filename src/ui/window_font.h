// The fonts the windows were laid out for.
//
// The layouts are measured in pixels for "MS Sans Serif" 8 pt (the main window) and
// "Tahoma" 8 pt (the shortcut builder). Wine ships free look-alikes with the same metrics;
// they are loaded from their files, never through the system's font folders, where their
// bitmap variants would win. When a file is missing, a sans font of similar width stands in.
#pragma once

#include <QFont>
#include <string>

namespace qm::ui {

inline constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

// A font of `family` at `pointSize`. With `useLookAlike`, the Wine look-alike of a family
// it has one for (loaded once); otherwise, or when the file is missing, Liberation Sans
// or else DejaVu Sans. Turning `useLookAlike` off shows how the windows look on a
// machine without the look-alikes.
QFont windowFont(const std::string& family, int pointSize, bool useLookAlike = true);

struct Emphasis {
    QFont font;
    // Draw the text a second time one pixel to the right, as the classic system made a
    // bitmap face bold; the font's letter spacing already leaves room for it.
    bool smear = false;
};

// `base` made bold and/or larger (`pointSize` 0: the size of `base`). The look-alike of
// "MS Sans Serif" holds one bitmap size without a bold face, and Qt neither scales nor
// emboldens bitmaps: at its own size it is made bold by smearing; another size is set in
// the stand-in outline face.
Emphasis emphasisedFont(const QFont& base, bool bold, int pointSize);

}  // namespace qm::ui
