// The shortcut on Linux: a freedesktop.org launcher (".desktop" file) that starts the
// program with the settings file as its argument, in the program's folder.
//
// The Exec line goes through two escape levels of the Desktop Entry rules. First each
// argument is put in double quotes, with `"`, `` ` ``, `$` and `\` inside preceded by
// a backslash, and `%` doubled (a single one would start a field code). Then the whole
// value is escaped as a desktop-file string: backslash doubled, line breaks and tabs
// written as \n, \r, \t. Only in this form does a path with blanks, quotes, dollar signs
// or backslashes arrive at the program unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace qm::platform {

// One argument quoted for an Exec line (first level only).
std::string quoteExecArgument(std::string_view argument);

// A value escaped as a desktop-file string (second level).
std::string escapeDesktopString(std::string_view value);

// The complete value of the Exec key (both levels) that starts `program` with
// `settingsFile` as its one argument; without the argument when `settingsFile` is empty.
std::string desktopExecValue(const std::filesystem::path& program,
                             const std::filesystem::path& settingsFile);

// The launcher file's whole text; Name is the launcher file's name without extension.
std::string desktopEntryText(const std::filesystem::path& program,
                             const std::filesystem::path& settingsFile,
                             const std::filesystem::path& shortcutFile);

class DesktopShortcutWriter final : public ShortcutWriter {
public:
    // `arguments` is the settings path as one word, usually in double quotes (which are
    // removed here: the Exec line quotes by its own rules). Replaces an existing file;
    // the launcher is made executable (mode 0755), as desktops require before they run
    // it. Throws qm::Error naming the launcher's path when it cannot be written.
    void write(const std::filesystem::path& program, const std::string& arguments,
               const std::filesystem::path& shortcutFile) override;
};

}  // namespace qm::platform
