// Reads a launcher file back the way a desktop does, written from the Desktop Entry
// rules and independent of the writer: the keys of the [Desktop Entry] group, string
// unescaping, field codes, and the Exec line split into the program and its arguments.
// Whatever the rules forbid gives nothing, so a sloppy writer fails the tests.
#pragma once

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {

struct DesktopEntry {
    std::map<std::string, std::string> keys;  // raw values, as in the file
    std::optional<std::string> string(const std::string& key) const;
    std::optional<std::vector<std::string>> execArguments() const;
};

inline std::optional<std::string> unescapeDesktopString(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

inline std::optional<std::string> DesktopEntry::string(const std::string& key) const {
    const auto it = keys.find(key);
    if (it == keys.end())
        return std::nullopt;
    return unescapeDesktopString(it->second);
}

inline std::optional<std::vector<std::string>> DesktopEntry::execArguments() const {
    const std::optional<std::string> exec = string("Exec");
    if (!exec)
        return std::nullopt;
    std::vector<std::string> args;
    const std::string& text = *exec;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        bool quoted = false;
        for (; i < text.size() && (quoted || text[i] != ' '); ++i) {
            const char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\') {
                if (++i == text.size())
                    return std::nullopt;
                const char next = text[i];
                if (next != '"' && next != '`' && next != '$' && next != '\\')
                    return std::nullopt;
                arg += next;
            } else if (quoted && (c == '`' || c == '$')) {
                return std::nullopt;  // reserved inside quotes unless escaped
            } else if (c == '%') {
                // "%%" is a literal percent; the launcher must use no other field code.
                if (i + 1 == text.size() || text[i + 1] != '%')
                    return std::nullopt;
                arg += '%';
                ++i;
            } else {
                arg += c;
            }
        }
        if (quoted)
            return std::nullopt;
        args.push_back(arg);
    }
    return args;
}

// The [Desktop Entry] group of a launcher's text; nothing when the file has no such group
// or a line that is neither a key, a comment nor blank.
inline std::optional<DesktopEntry> parseDesktopEntry(const std::string& text) {
    DesktopEntry entry;
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    bool sawGroup = false;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            sawGroup |= inGroup;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        if (inGroup && !entry.keys.emplace(line.substr(0, eq), line.substr(eq + 1)).second)
            return std::nullopt;  // a key given twice
    }
    if (!sawGroup)
        return std::nullopt;
    return entry;
}

}  // namespace qm::test
