// Texts between the model (UTF-8) and the system's controls (UTF-16).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm::winui {

// The text of a window or control.
std::wstring windowText(HWND hwnd);

// A caption shown without access keys: "&&" leaves one ampersand, a lone one goes.
std::string withoutAccessKeys(std::string_view text);

// A text as a multi-line box shows it: every line break as CR LF.
std::wstring boxText(std::string_view utf8);

// Lines joined for a multi-line box.
std::wstring boxLines(const std::vector<std::string>& lines);

}  // namespace qm::winui
