/*
 * Gathers connection defaults from option files in two passes. A reader first parses the files in
 * order, following includes, into one map per group, where a later assignment of a key replaces an
 * earlier one. The known groups are then merged in a fixed order into the flat map that lookups
 * use, and the last group is also kept apart for getOwn(). The environment decides which files are
 * read and whether the first must exist.
 */
#include "db/mysql/mysql_option_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"

namespace qm::db::mysql {

namespace {

constexpr const char* kSettingName = "QUILLMERE_MYSQL_DEFAULTS_FILE";
// Read in this order; values of a later group win over an earlier one's.
constexpr const char* kGroups[] = {"client", "client-server", "client-mariadb", "quillmere"};
// Files at depths 0 to 10 are read and a deeper one is passed over silently, which ends a chain of
// files that include each other.
constexpr int kMostIncludeDepth = 10;

// Storing and looking up both go through here, so "SSL_CA" in a file is found as "ssl-ca". A
// change must serve both sides or lookups miss.
std::string normalisedKey(std::string key) {
    key = text::toLowerAscii(text::trim(key));
    std::replace(key.begin(), key.end(), '_', '-');
    return key;
}

// A fully quoted value returns before the comment search, so " #" inside quotes survives.
// Unquoted, "a #b" gives "a", while "a#b" stays whole because the mark needs a space before it.
std::string unquoted(std::string value) {
    value = text::trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    // An unquoted value ends at a comment.
    if (const size_t hash = value.find(" #"); hash != std::string::npos)
        value = text::trim(value.substr(0, hash));
    return value;
}

class Reader {
public:
    // Values by group, then by key.
    std::map<std::string, std::map<std::string, std::string>> groups;

    void read(const std::filesystem::path& file, int depth) {
        if (depth > kMostIncludeDepth)
            return;
        std::ifstream in(file);
        if (!in)
            return;
        // The group is local to each call: an included file starts with none, and the including
        // file goes on in its own group after the include.
        std::string group;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string t = text::trim(line);
            if (t.empty() || t[0] == '#' || t[0] == ';')
                continue;
            // Must be tested before "!include", which is a prefix of it and would take these lines
            // as well.
            if (t.starts_with("!includedir")) {
                includeDir(text::trim(t.substr(11)), depth);
                continue;
            }
            if (t.starts_with("!include")) {
                read(text::trim(t.substr(8)), depth + 1);
                continue;
            }
            if (t.front() == '[') {
                const size_t close = t.find(']');
                // For "[client]" the bracket is at 7, so six characters from position 1 give
                // "client"; without a closing bracket the rest of the line is the name.
                group = text::toLowerAscii(text::trim(
                    t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
                continue;
            }
            const size_t eq = t.find('=');
            const std::string key = normalisedKey(t.substr(0, eq));
            if (eq == std::string::npos) {
                // "KEY" sets it to 1, "skip-KEY" sets KEY to 0.
                const bool skip = key.starts_with("skip-");
                groups[group][skip ? key.substr(5) : key] = std::string(1, skip ? '0' : '1');
            } else {
                groups[group][key] = unquoted(t.substr(eq + 1));
            }
        }
    }

private:
    void includeDir(const std::filesystem::path& dir, int depth) {
        // With the error code, a directory that cannot be opened gives no files instead of an
        // exception.
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            if (e.path().extension() == ".cnf")
                files.push_back(e.path());
        }
        // Directory order is unspecified; sorting makes it predictable which file's value wins.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            read(f, depth + 1);
    }
};

}  // namespace

std::optional<std::string> OptionValues::get(const std::string& key) const {
    const auto it = values_.find(normalisedKey(key));
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> OptionValues::getOwn(const std::string& key) const {
    const auto it = own_.find(normalisedKey(key));
    if (it == own_.end())
        return std::nullopt;
    return it->second;
}

void OptionValues::set(const std::string& key, const std::string& value, bool own) {
    values_[normalisedKey(key)] = value;
    if (own)
        own_[normalisedKey(key)] = value;
}

std::vector<std::filesystem::path> optionFilePaths(const char* defaultsFile, const char* home) {
    // A named file replaces the whole list, the home folder's file included.
    if (defaultsFile != nullptr && *defaultsFile != '\0')
        return {platform::pathFromUtf8(defaultsFile)};
#ifdef _WIN32
    // Where the MySQL and MariaDB clients of Windows look: the Windows folder, the root of
    // drive C:, then the user's own file in the profile folder.
    std::vector<std::filesystem::path> files;
    if (const auto windows = platform::environmentValue("WINDIR")) {
        files.push_back(platform::pathFromUtf8(*windows) / "my.ini");
        files.push_back(platform::pathFromUtf8(*windows) / "my.cnf");
    }
    files.push_back("C:\\my.ini");
    files.push_back("C:\\my.cnf");
#else
    std::vector<std::filesystem::path> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
#endif
    if (home != nullptr && *home != '\0')
        files.push_back(platform::pathFromUtf8(home) / ".my.cnf");
    return files;
}

OptionValues readOptionFiles(const std::vector<std::filesystem::path>& files,
                             bool firstIsRequired) {
    if (firstIsRequired && !files.empty()) {
        // The reader skips a file it cannot open, so a required one has to be probed beforehand.
        std::ifstream probe(files.front());
        if (!probe) {
            throw Error("The MySQL option file \"" + platform::utf8Of(files.front()) +
                        "\" cannot be read");
        }
    }
    Reader reader;
    // All files are read before any group is merged, so group order outranks file order: a
    // [quillmere] value in the first file beats a [client] value in the last.
    for (const auto& f : files)
        reader.read(f, 0);
    OptionValues values;
    values.files = files;
    for (const char* g : kGroups) {
        const auto it = reader.groups.find(g);
        if (it == reader.groups.end())
            continue;
        for (const auto& [key, value] : it->second)
            values.set(key, value, std::string_view(g) == "quillmere");
    }
    return values;
}

OptionValues optionValuesFromEnvironment() {
    const std::optional<std::string> setting = platform::environmentValue(kSettingName);
    // An empty setting counts as unset, matching the test in optionFilePaths(); otherwise the
    // first default file would become required.
    const bool named = setting && !setting->empty();
#ifdef _WIN32
    const std::optional<std::string> home = platform::environmentValue("USERPROFILE");
#else
    const std::optional<std::string> home = platform::environmentValue("HOME");
#endif
    return readOptionFiles(
        optionFilePaths(setting ? setting->c_str() : nullptr, home ? home->c_str() : nullptr),
        named);
}

}  // namespace qm::db::mysql
