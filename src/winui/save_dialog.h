// The system's file-save dialog.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace qm::winui {

// The filter as the dialog takes it: pairs of description and pattern, each ending in a
// NUL, and one more NUL at the end. `filter` is either "Description (pattern)" (several
// joined with ";;") or "Description|pattern|..." pairs.
std::wstring dialogFilter(const std::string& filter);

// The chosen path in UTF-8, or nothing when cancelled. The dialog asks before an
// existing file is replaced and adds `defaultSuffix` to a name typed without one.
std::optional<std::string> runSaveDialog(HWND owner, const std::string& defaultSuffix,
                                         const std::string& filter);

}  // namespace qm::winui
