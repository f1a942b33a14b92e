/*
 * Turns name and value pairs into one escaped text and back, and keeps that text in a file. Saving
 * runs through settingsFileText and escaped, loading through parseSettingsFileText, readEscaped
 * and unescaped. The two directions mirror each other, so an escape added on one side needs its
 * counterpart on the other. An Error thrown by the file functions ends here: read turns it into
 * nothing and write into false.
 */
#include "platform/settings_file_store.h"

#include <string_view>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/xdg.h"

namespace qm::platform {

namespace {

constexpr std::string_view kHeader =
    "# Quillmere settings. Written by the program; \\n, \\r and \\\\ in a value stand for "
    "a line feed, a carriage return and a backslash.\n";

// A bare "=" would end a name early and a leading "#" would turn its line into a comment, so names
// escape both. Values keep them, because only the first unescaped "=" splits a line: name "a=b"
// with value "c=d" becomes "a\=b=c=d".
std::string escaped(std::string_view text, bool isName) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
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
            case '=':
                out += isName ? "\\=" : "=";
                break;
            case '#':
                out += isName ? "\\#" : "#";
                break;
            default:
                out += c;
        }
    }
    return out;
}

char unescaped(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        default:
            return c;  // "\\", "\=", "\#"
    }
}

// Reads escaped text from `line` starting at `pos`, up to an unescaped `stop` (or the
// end). Leaves `pos` on the stop character.
std::string readEscaped(std::string_view line, size_t& pos, char stop) {
    std::string out;
    while (pos < line.size() && line[pos] != stop) {
        // A backslash that ends the line has nothing to escape and is kept as an ordinary
        // character.
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            out += unescaped(line[pos + 1]);
            pos += 2;
        } else {
            out += line[pos++];
        }
    }
    return out;
}

}  // namespace

std::filesystem::path defaultSettingsPath(const XdgEnvironment& environment) {
    auto folder = configFolder(environment);
    return folder.empty() ? folder : folder / "Quillmere.conf";
}

std::string settingsFileText(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text(kHeader);
    for (const auto& [name, value] : values) {
        text += escaped(name, true);
        text += '=';
        text += escaped(value, false);
        text += '\n';
    }
    return text;
}

std::map<std::string, std::string> parseSettingsFileText(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A carriage return of our own is always escaped; a bare one at the end comes
        // from an editor that wrote Windows line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        size_t pos = 0;
        std::string name = readEscaped(line, pos, '=');
        // No unescaped "=" was met; a line holding just "a\=b" ends up here too.
        if (pos == line.size())
            continue;
        ++pos;
        // The line was cut at its line feed, so this stop character cannot occur and the value
        // runs to the end, further "=" included.
        values[std::move(name)] = readEscaped(line, pos, '\n');
    }
    return values;
}

LinuxSettingsStore::LinuxSettingsStore(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::map<std::string, std::string>> LinuxSettingsStore::read() {
    if (path_.empty())
        return std::nullopt;
    try {
        return parseSettingsFileText(readWholeFile(path_));
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool LinuxSettingsStore::write(const std::vector<std::pair<std::string, std::string>>& values) {
    if (path_.empty())
        return false;
    try {
        // The folder comes first, so that a first save works where it does not exist yet.
        makePrivateFolders(path_.parent_path());
        replaceFile(path_, settingsFileText(values), 0600);
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace qm::platform
