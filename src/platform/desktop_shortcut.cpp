/*
 * Builds a launcher's text from the inside out and puts it in place as one file. The write method
 * unwraps the settings path, desktopEntryText lays out the keys, and desktopExecValue quotes each
 * path before it escapes the joined line. That order matters, since the second level has to double
 * the backslashes the first one adds.
 */
#include "platform/desktop_shortcut.h"

#include "platform/file_io.h"

namespace qm::platform {

std::string quoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        switch (c) {
            case '"':
            case '`':
            case '$':
            case '\\':
                out += '\\';
                out += c;
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

std::string escapeDesktopString(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string desktopExecValue(const std::filesystem::path& program,
                             const std::filesystem::path& settingsFile) {
    std::string exec = quoteExecArgument(program.string());
    if (!settingsFile.empty()) {
        exec += ' ';
        exec += quoteExecArgument(settingsFile.string());
    }
    // A program path a$b is quoted as "a\$b" and stored as "a\\$b"; a reader undoes the two levels
    // in reverse.
    return escapeDesktopString(exec);
}

std::string desktopEntryText(const std::filesystem::path& program,
                             const std::filesystem::path& settingsFile,
                             const std::filesystem::path& shortcutFile) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + escapeDesktopString(shortcutFile.stem().string()) + "\n";
    text += "Exec=" + desktopExecValue(program, settingsFile) + "\n";
    // Path is a plain string and no command line, so quotes or a doubled percent sign would become
    // part of the folder's name.
    text += "Path=" + escapeDesktopString(program.parent_path().string()) + "\n";
    text += "Terminal=false\n";
    return text;
}

void DesktopShortcutWriter::write(const std::filesystem::path& program,
                                  const std::string& arguments,
                                  const std::filesystem::path& shortcutFile) {
    std::string_view settingsFile = arguments;
    // The size test keeps a lone quote from counting as both ends, where size() - 2 would wrap
    // around. A bare "" leaves an empty path, and so an Exec line without an argument.
    if (settingsFile.size() >= 2 && settingsFile.front() == '"' && settingsFile.back() == '"') {
        settingsFile = settingsFile.substr(1, settingsFile.size() - 2);
    }
    replaceFile(shortcutFile, desktopEntryText(program, settingsFile, shortcutFile), 0755);
}

}  // namespace qm::platform
