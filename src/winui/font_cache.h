// The fonts of the windows, made once each and given back to the system at the end.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

namespace qm::winui {

class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The face `family` at `pointSize` points of the screen, bold or regular. Never null:
    // a face the system lacks is replaced by its own nearest match.
    HFONT get(const std::string& family, int pointSize, bool bold);

private:
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
};

// The size of `text` as a label draws it in `font`, line breaks included; with
// `accessKeys` an ampersand marks the next letter instead of being shown.
SIZE textExtent(HFONT font, const std::wstring& text, bool accessKeys);

// The height of a line of text in `font`, as the system's controls space their rows.
int lineHeight(HFONT font);

}  // namespace qm::winui
