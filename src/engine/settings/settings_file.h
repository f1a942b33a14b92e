// The settings file of an unattended run: the values of ConversionSettings as key=value
// lines (keys in setting_keys.h), then one "tablesN" line per chosen table (numbered from
// 1) when "alltables" is "0".
//
// Values are written unchanged; the file form has no escapes, so a value holding a line
// break would split into a second line that a reader could take for another key. Such a
// value is refused with an error rather than written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/conversion_settings.h"
#include "engine/settings/key_value_list.h"
#include "platform/services.h"

namespace qm::engine {

// The file's lines in writing order, the two passwords protected. Throws qm::Error when a
// value holds a line break.
std::vector<std::string> settingsFileLines(const ConversionSettings& settings,
                                           platform::SecretProtector& secrets);

// Writes the lines as a text file (UTF-8, CR LF), replacing an existing file. Throws
// qm::Error "Cannot create file \"PATH\". <reason>".
void writeSettingsFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Reads a settings file into a key=value list. Throws qm::Error
// "Cannot open file \"PATH\". <reason>".
KeyValueList loadSettingsFile(const std::filesystem::path& path);

// What the command line changes for one run: verification on (or verification only),
// the number of jobs.
struct RunOverrides {
    bool verify = false;
    std::optional<int> jobs = std::nullopt;
    bool resume = false;  // as the file's resume=1
};

// The file's table choice: "alltables" exactly "1" is every table; otherwise the values of
// "tables0", "tables1", ... up to the file's line count minus one (blank lines count), in
// the order of their numbers, empty ones passed over.
struct FileTableChoice {
    bool all = false;
    std::vector<std::string> tables;
};
FileTableChoice readTableChoice(const KeyValueList& file);

// Reads the file's values into `settings` in the order of the key table. A key the file
// lacks reads as its empty value. A value that cannot be read throws qm::Error naming it
// and leaves the values read before it in `settings`. A password that does not open for
// this user reads as empty and is marked unreadable.
void readSettingsFile(const KeyValueList& file, platform::SecretProtector& secrets,
                      const RunOverrides& overrides, ConversionSettings& settings);

}  // namespace qm::engine
