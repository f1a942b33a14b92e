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

// Splits an unescaped Exec value into the program and its arguments by the Exec quoting
// rules: field codes first ("%%" is a literal percent; a launcher of ours uses no other
// code), then quoted and plain arguments.
inline std::optional<std::vector<std::string>> splitDesktopExec(const std::string& exec) {
    // Field codes: "%%" is a literal percent; the writer uses no other code.
    std::string text;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%') {
            text += exec[i];
        } else if (i + 1 < exec.size() && exec[i + 1] == '%') {
            text += '%';
            ++i;
        } else {
            return std::nullopt;
        }
    }
    std::vector<std::string> args;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;  // unterminated quote
                char c = text[i];
                if (c == '"')
                    break;
                if (c == '`' || c == '$')
                    return std::nullopt;  // must be escaped
                if (c == '\\') {
                    if (++i == text.size())
                        return std::nullopt;
                    c = text[i];
                    if (c != '"' && c != '`' && c != '$' && c != '\\')
                        return std::nullopt;
                }
                arg += c;
            }
            ++i;
            if (i < text.size() && text[i] != ' ')
                return std::nullopt;
        } else {
            const std::string reserved = "\t\n\"'\\><~|&;$*?#()`";
            for (; i < text.size() && text[i] != ' '; ++i) {
                if (reserved.find(text[i]) != std::string::npos)
                    return std::nullopt;
                arg += text[i];
            }
        }
        args.push_back(arg);
    }
    return args;
}

// An Exec value as stored in the file: string escapes first, then the Exec rules.
inline std::optional<std::vector<std::string>> execArguments(const std::string& execValue) {
    const std::optional<std::string> unescaped = unescapeDesktopString(execValue);
    if (!unescaped)
        return std::nullopt;
    return splitDesktopExec(*unescaped);
}

inline std::optional<std::vector<std::string>> DesktopEntry::execArguments() const {
    const auto it = keys.find("Exec");
    if (it == keys.end())
        return std::nullopt;
    return qm::test::execArguments(it->second);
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
