#include "db/mysql/mysql_option_files.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <utility>

#include "db/mysql/mysql_option_file_syntax.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"

namespace qm::db::mysql {

namespace {

// Read in this order; values of a later group win over an earlier one's.
constexpr const char* kGroups[] = {"client", "client-server", "client-mariadb", "quillmere"};

// Storing and looking up both go through here, so "SSL_CA" in a file is found as "ssl-ca". A
// change must serve both sides or lookups miss.
std::string normalisedKey(std::string key) {
    key = text::toLowerAscii(text::trim(key));
    std::replace(key.begin(), key.end(), '_', '-');
    return key;
}

bool takePrefix(std::string& key, std::string_view prefix) {
    if (!key.starts_with(prefix))
        return false;
    key.erase(0, prefix.size());
    return true;
}

// An option as the mysql tools' option handling takes it: "loose-" only says that a tool
// that does not know the option passes over it; a key without a value sets it to 1, and
// "skip-KEY" or "disable-KEY" to 0.
std::pair<std::string, std::string> settingOf(const OptionEntry& entry) {
    std::string key = normalisedKey(entry.key);
    takePrefix(key, "loose-");
    if (entry.value)
        return {key, *entry.value};
    if (takePrefix(key, "skip-") || takePrefix(key, "disable-"))
        return {key, "0"};
    takePrefix(key, "enable-");
    return {key, "1"};
}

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

std::vector<std::filesystem::path> optionFilePaths(const MySqlOptions& options) {
    if (options.defaultsFile && !options.defaultsFile->empty())
        return {*options.defaultsFile};
#ifdef _WIN32
    // Where the MySQL and MariaDB clients of Windows look: the Windows folder, the root of
    // drive C:, then the user's own file in the profile folder.
    std::vector<std::filesystem::path> files;
    if (options.windowsFolder) {
        files.push_back(*options.windowsFolder / "my.ini");
        files.push_back(*options.windowsFolder / "my.cnf");
    }
    files.push_back("C:\\my.ini");
    files.push_back("C:\\my.cnf");
#else
    std::vector<std::filesystem::path> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
#endif
    if (options.homeFolder && !options.homeFolder->empty())
        files.push_back(*options.homeFolder / ".my.cnf");
    return files;
}

OptionValues readOptionFiles(const std::vector<std::filesystem::path>& files,
                             bool firstIsRequired) {
    if (firstIsRequired && !files.empty()) {
        std::ifstream probe(files.front());
        if (!probe) {
            throw Error("The MySQL option file \"" + platform::utf8Of(files.front()) +
                        "\" cannot be read");
        }
    }
    // Values by group, then by key: a later file or line wins within a group.
    std::map<std::string, std::map<std::string, std::string>> groups;
    for (const auto& f : files) {
        for (const OptionEntry& entry : readOptionEntries(f)) {
            auto [key, value] = settingOf(entry);
            groups[text::toLowerAscii(entry.group)][std::move(key)] = std::move(value);
        }
    }
    OptionValues values;
    values.files = files;
    for (const char* g : kGroups) {
        const auto it = groups.find(g);
        if (it == groups.end())
            continue;
        for (const auto& [key, value] : it->second)
            values.set(key, value, std::string_view(g) == "quillmere");
    }
    return values;
}

OptionValues optionValuesFor(const MySqlOptions& options) {
    const bool named = options.defaultsFile && !options.defaultsFile->empty();
    return readOptionFiles(optionFilePaths(options), named);
}

std::string defaultDatabase(const MySqlOptions& options) {
    return optionValuesFor(options).get("database").value_or("");
}

}  // namespace qm::db::mysql
