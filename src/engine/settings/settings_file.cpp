/*
 * Turns ConversionSettings into the lines of a settings file and back, both ways driven by the key
 * table. Writing puts the keyed values first, then the chosen tables, then the table options.
 * Reading indexes the loaded lines once by key, lets each row with a file key fill its field, and
 * takes the tables and options last. Passwords pass through the caller's SecretProtector in both
 * directions, and the overrides of a run are applied while the field they concern is read.
 */
#include "engine/settings/settings_file.h"

#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/settings/setting_keys.h"
#include "engine/table_shaping.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm::engine {

namespace {

std::string line(std::string_view key, std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        throw Error("The value of \"" + std::string(key) +
                    "\" holds a line break, which a settings file cannot keep.");
    }
    return std::string(key) + "=" + std::string(value);
}

// The settings come by plain reference because the rows' field functions hand out writable
// pointers; nothing is changed here. The pointer type must fit the row's kind (int for Entry, long
// long for Rows and Count), or std::get throws std::bad_variant_access.
std::string fileText(const SettingKey& key, ConversionSettings& settings,
                     platform::SecretProtector& secrets) {
    const SettingField field = key.field(settings);
    switch (key.kind) {
        case SettingKind::Flag:
            return *std::get<bool*>(field) ? "1" : "0";
        case SettingKind::Entry:
            return std::to_string(*std::get<int*>(field));
        case SettingKind::Secret:
            return secrets.protect(*std::get<std::string*>(field));
        case SettingKind::Jobs: {
            const std::string& jobs = *std::get<std::string*>(field);
            // Reading turns an empty value into "1" as well, so both directions agree.
            return jobs.empty() ? "1" : jobs;
        }
        case SettingKind::Rows:
        case SettingKind::Count:
            return std::to_string(*std::get<long long*>(field));
        case SettingKind::Text:
        case SettingKind::Charset:
            break;
    }
    return *std::get<std::string*>(field);
}

// The first value of each key, keys compared without ASCII letter case: a file of tens
// of thousands of table lines is looked up in one pass.
class FirstValues {
public:
    // emplace leaves an existing entry alone, so the first line of a key wins, as in
    // KeyValueList::find: "jobs=2" followed by "JOBS=4" gives 2.
    explicit FirstValues(const KeyValueList& file) {
        for (const std::string& l : file.lines()) {
            const size_t eq = l.find('=');
            if (eq != std::string::npos)
                values_.emplace(text::toLowerAscii(l.substr(0, eq)), l.substr(eq + 1));
        }
    }
    std::string operator[](const std::string& key) const {
        const auto it = values_.find(text::toLowerAscii(key));
        // A missing key and a key with an empty value look the same to the caller.
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::unordered_map<std::string, std::string> values_;
};

// A whole number from `least` up, `empty` when the value is empty; qm::Error naming the key.
long long wholeNumber(const SettingKey& key, const std::string& value, long long least,
                      long long empty) {
    const std::string number = text::trim(value);
    // A value of nothing but blanks counts as empty too. `empty` is returned without being held
    // against `least`.
    if (number.empty())
        return empty;
    // Text that is no number and a number below `least` end in the same error: 0 is refused for
    // split_rows, where `least` is 1, but taken for max_rejects.
    if (const std::optional<long long> n = text::toLongLong(number); n && *n >= least)
        return *n;
    throw Error(std::string(key.fileKey) + " must be a whole number from " + std::to_string(least) +
                " to " + std::to_string(std::numeric_limits<long long>::max()) + ", not \"" +
                number + "\"");
}

void readValue(const SettingKey& key, const std::string& value, platform::SecretProtector& secrets,
               const RunOverrides& overrides, ConversionSettings& settings) {
    const SettingField field = key.field(settings);
    switch (key.kind) {
        case SettingKind::Text:
        case SettingKind::Charset:
            *std::get<std::string*>(field) = value;
            return;
        // The row is recognised by comparing its field's address with those of verify and resume,
        // so `settings` must be the object the field was taken from. An override can switch a flag
        // on but not off, and text other than exactly "1", such as "true", reads as off.
        case SettingKind::Flag:
            // The command line may ask for verification for one run.
            *std::get<bool*>(field) =
                value == "1" || (std::get<bool*>(field) == &settings.verify && overrides.verify) ||
                (std::get<bool*>(field) == &settings.resume && overrides.resume);
            return;
        case SettingKind::Entry: {
            // A number outside the choice is no error, only text that is no number: processtable,
            // with 3 entries, takes 9 as 2.
            const std::optional<int> n = text::toInt(value);
            if (!n)
                throw Error("'" + value + "' is not a valid integer value");
            *std::get<int*>(field) = clampedEntry(*n, key.entries);
            return;
        }
        case SettingKind::Secret: {
            // A password that does not open does not stop the reading. The mark is set either way,
            // so one left from an earlier reading is cleared when the password opens.
            const std::optional<std::string> plain = secrets.tryUnprotect(value);
            *std::get<std::string*>(field) = plain.value_or(std::string());
            *key.unreadable(settings) = !plain;
            return;
        }
        // A job count from the command line wins over whatever the file holds.
        case SettingKind::Jobs:
            // Without the key one table at a time, as before there were parallel jobs; a
            // bad number is refused when the run starts.
            *std::get<std::string*>(field) = overrides.jobs  ? std::to_string(*overrides.jobs)
                                             : value.empty() ? "1"
                                                             : value;
            return;
        case SettingKind::Rows:
            // Any row count a table can have: a size past every table's splits none.
            *std::get<long long*>(field) = wholeNumber(key, value, 1, RunPlan::kDefaultSplitRows);
            return;
        case SettingKind::Count:
            *std::get<long long*>(field) = wholeNumber(key, value, 0, 0);
            return;
    }
}

FileTableChoice tableChoice(const KeyValueList& file, const FirstValues& values) {
    FileTableChoice choice;
    choice.all = values["alltables"] == "1";
    // The line count bounds the numbers tried, so gaps are allowed: a file of 5 lines is asked for
    // tables0 to tables4. In a file written by settingsFileLines the keyed lines come on top of
    // the table lines, so the highest table number stays below the count.
    for (size_t i = 0; i < file.lineCount(); ++i) {
        std::string name = values["tables" + std::to_string(i)];
        if (!name.empty())
            choice.tables.push_back(std::move(name));
    }
    return choice;
}

}  // namespace

std::vector<std::string> settingsFileLines(const ConversionSettings& settings,
                                           platform::SecretProtector& secrets) {
    // A copy, because the field functions need a writable object and the caller's is const.
    ConversionSettings values = settings;
    std::vector<std::string> lines;
    for (const SettingKey* key : fileWrittenKeys())
        lines.push_back(line(key->fileKey, fileText(*key, values, secrets)));
    // With all tables chosen, any names still in the list are left out of the file.
    if (!settings.allTables) {
        for (size_t i = 0; i < settings.tables.size(); ++i)
            lines.push_back(line("tables" + std::to_string(i + 1), settings.tables[i]));
    }
    for (const OptionLine& option : settings.copyOptions)
        lines.push_back(line(option.key, option.value));
    return lines;
}

void writeSettingsFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    platform::writeTextFile(path, lines);
}

KeyValueList loadSettingsFile(const std::filesystem::path& path) {
    KeyValueList list;
    list.loadFromText(platform::readTextFile(path));
    return list;
}

void readSettingsFile(const KeyValueList& file, platform::SecretProtector& secrets,
                      const RunOverrides& overrides, ConversionSettings& settings) {
    const FirstValues values(file);
    // Table order decides what is already stored when a bad value throws: the rows before it are
    // filled, while the later rows, the tables and the options keep what they held.
    for (const SettingKey& key : kSettingKeys) {
        if (key.fileKey != nullptr)
            readValue(key, values[key.fileKey], secrets, overrides, settings);
    }
    // The choice's `all` is dropped here, since the "alltables" row has already set
    // settings.allTables by the same test. The names are stored even when that flag is on.
    settings.tables = tableChoice(file, values).tables;
    // The table options are read here, so that one that cannot be read names its line now;
    // their tables and columns are checked against the source when the run starts.
    settings.copyOptions = optionLinesOf(file);
    // Called for the error it may throw; its result is not kept. copyOptions is already replaced
    // by then.
    copyShapingOf(settings.copyOptions);
}

FileTableChoice readTableChoice(const KeyValueList& file) {
    // Opens no password and checks no other value, so a bad number elsewhere in the file does not
    // stop it.
    return tableChoice(file, FirstValues(file));
}

}  // namespace qm::engine
