/*
 * Creates GDI fonts on demand and measures text with them. A request is looked up by family, size
 * and weight, and a new font is made only on a miss. The measuring functions borrow the screen's
 * device context for one call, so they need no window.
 */
#include "winui/font_cache.h"

#include "platform/windows_wide.h"

namespace qm::winui {

namespace {

// The screen's device context for measuring, given back on every path.
class ScreenDc {
public:
    ScreenDc() : dc_(::GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_ != nullptr)
            ::ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

// Handles given out by get() end here, so the cache has to outlive the windows that draw with
// them.
FontCache::~FontCache() {
    for (auto& [key, font] : fonts_)
        ::DeleteObject(font);
}

HFONT FontCache::get(const std::string& family, int pointSize, bool bold) {
    const auto key = std::make_tuple(family, pointSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    ScreenDc screen;
    const int dpi = screen.get() != nullptr ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    LOGFONTW lf{};
    // A negative height asks for the size of the letters without the internal leading. 8 pt at 96
    // dpi gives 8 * 96 / 72 = 10.67, rounded to -11.
    lf.lfHeight = -::MulDiv(pointSize > 0 ? pointSize : 8, dpi, 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    const std::wstring face = platform::wideOf(family);
    // The structure starts zeroed and the last place is never written, so a long name is cut but
    // still terminated.
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    HFONT font = ::CreateFontIndirectW(&lf);
    // The stock font is cached like the others; deleting a stock object does no harm.
    if (font == nullptr)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, font);
    return font;
}

SIZE textExtent(HFONT font, const std::wstring& text, bool accessKeys) {
    ScreenDc screen;
    if (screen.get() == nullptr)
        return SIZE{0, 0};
    // The earlier font goes back before the context is released, so the measured one is not left
    // selected.
    HGDIOBJ old = ::SelectObject(screen.get(), font);
    RECT r{0, 0, 0, 0};
    UINT flags = DT_CALCRECT | DT_LEFT | DT_EXPANDTABS;
    if (!accessKeys)
        flags |= DT_NOPREFIX;
    // An empty text still takes one line, as the label's own drawing does.
    const std::wstring measured = text.empty() ? std::wstring(L" ") : text;
    ::DrawTextW(screen.get(), measured.c_str(), static_cast<int>(measured.size()), &r, flags);
    ::SelectObject(screen.get(), old);
    // The blank measured for an empty text lends only its height; the width stays 0.
    return SIZE{text.empty() ? 0 : r.right - r.left, r.bottom - r.top};
}

int lineHeight(HFONT font) {
    ScreenDc screen;
    if (screen.get() == nullptr)
        return 13;
    HGDIOBJ old = ::SelectObject(screen.get(), font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(screen.get(), &tm);
    ::SelectObject(screen.get(), old);
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

}  // namespace qm::winui
