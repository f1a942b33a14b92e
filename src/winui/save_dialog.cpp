/*
 * Turns a filter in either of two notations into the system's list, runs the save dialog with it
 * and returns the chosen path. The dialog reads filter, suffix and file buffer through pointers,
 * so their locals must live until the call returns.
 */
#include "winui/save_dialog.h"

#include <commdlg.h>

#include <vector>

#include "platform/error.h"
#include "platform/windows_wide.h"

namespace qm::winui {

namespace {

void addPair(std::wstring& out, const std::string& description, const std::string& pattern) {
    out += platform::wideOf(description);
    // Appended as a character: the literal L"\0" would read as an empty string and add nothing.
    out += L'\0';
    out += platform::wideOf(pattern);
    out += L'\0';
}

}  // namespace

std::wstring dialogFilter(const std::string& filter) {
    std::wstring out;
    if (filter.find('|') != std::string::npos) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t bar = filter.find('|'); bar != std::string::npos;
             bar = filter.find('|', start)) {
            parts.push_back(filter.substr(start, bar - start));
            start = bar + 1;
        }
        parts.push_back(filter.substr(start));
        // Only whole pairs are taken: "Text|*.txt|All" splits into three parts, and "All" is
        // dropped.
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            addPair(out, parts[i], parts[i + 1]);
    } else {
        size_t start = 0;
        while (start < filter.size()) {
            size_t end = filter.find(";;", start);
            if (end == std::string::npos)
                end = filter.size();
            const std::string entry = filter.substr(start, end - start);
            const size_t open = entry.rfind('(');
            const size_t close = entry.rfind(')');
            // The last parentheses count, and they must hold something: "Text (plain) (*.txt
            // *.log)" gives the pattern "*.txt;*.log", with the whole entry as description.
            if (open != std::string::npos && close != std::string::npos && close > open + 1) {
                std::string pattern = entry.substr(open + 1, close - open - 1);
                for (char& ch : pattern) {
                    if (ch == ' ')
                        ch = ';';  // the dialog separates patterns with semicolons
                }
                addPair(out, entry, pattern);
            } else if (!entry.empty()) {
                addPair(out, entry, "*.*");
            }
            // After the last entry this lands beyond the end and stops the loop.
            start = end + 2;
        }
    }
    // An empty filter yields this NUL alone, which is why runSaveDialog passes a filter only when
    // the size exceeds one.
    out += L'\0';
    return out;
}

std::optional<std::string> runSaveDialog(HWND owner, const std::string& defaultSuffix,
                                         const std::string& filter) {
    std::wstring suffix = platform::wideOf(defaultSuffix);
    // The dialog puts in the dot itself, so ".txt" is passed as "txt".
    while (!suffix.empty() && suffix.front() == L'.')
        suffix.erase(0, 1);
    const std::wstring filters = dialogFilter(filter);
    // The leading NUL means no file name is suggested.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.size() > 1 ? filters.c_str() : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    ofn.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (::GetSaveFileNameW(&ofn))
        return platform::utf8OfWide(file.data());
    // A false return covers both cancelling and failing; zero here means cancelled.
    const DWORD failure = ::CommDlgExtendedError();
    if (failure == 0)
        return std::nullopt;  // cancelled
    throw Error("The save dialog could not be shown (error " + std::to_string(failure) + ")");
}

}  // namespace qm::winui
