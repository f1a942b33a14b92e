/*
 * Converts texts between the model's form and what controls show. boxLines goes through boxText,
 * so breaks inside a line are normalised too.
 */
#include "winui/win_text.h"

#include "platform/windows_wide.h"

namespace qm::winui {

std::wstring windowText(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    // One more for the terminating NUL; the resize below then cuts to the count really copied, as
    // the reported length may be larger.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::string withoutAccessKeys(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A final ampersand has no follower and stays: "A&&B&" becomes "A&B&".
        if (text[i] == '&' && i + 1 < text.size())
            ++i;  // the next character is shown as is, so "&&" leaves one ampersand
        out += text[i];
    }
    return out;
}

std::wstring boxText(std::string_view utf8) {
    const std::wstring in = platform::wideOf(utf8);
    std::wstring out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == L'\r') {
            out += L"\r\n";
            // Skips the LF of a CR LF pair, so it doesn't count as a second break.
            if (i + 1 < in.size() && in[i + 1] == L'\n')
                ++i;
        } else if (in[i] == L'\n') {
            out += L"\r\n";
        } else {
            out += in[i];
        }
    }
    return out;
}

std::wstring boxLines(const std::vector<std::string>& lines) {
    std::wstring out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += L"\r\n";
        out += boxText(lines[i]);
    }
    return out;
}

}  // namespace qm::winui
