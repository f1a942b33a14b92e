// The batch settings file: what an unattended conversion needs, as key=value lines.
//
// The writer puts sixteen keys in a fixed order, the two passwords protected, then one
// "tablesN" line per chosen table (numbered from 1) when "alltables" is "0". Values are
// written unchanged; the file form has no escapes, so a value holding a line break
// would split into a second line that a reader could take for another key. Such a value
// is refused with an error rather than written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/key_value_list.h"
#include "platform/services.h"

namespace qm::batch {

struct BatchSettings {
    std::string accessmode;  // "0" local, "1" remote
    std::string mysqldatabase;
    std::string port;
    std::string mysqlu;
    std::string mysqlp;  // plain here; protected in the file
    std::string host;
    std::string oracleh;
    std::string oracleu;
    std::string oraclep;        // plain here; protected in the file
    std::string processtable;   // "0" Overwrite, "1" Merge, "2" Skip
    std::string character_set;  // "Default" or a character set name
    std::string tabledefonly;   // flags: "1" or "0"
    std::string skipindex;
    std::string nameuppercase;
    std::string verify;     // "1": compare every copied table with its source
    std::string jobs;       // parallel jobs, "1" when empty
    std::string alltables;  // "1" every table, "0" the ones in `tables`
    std::vector<std::string> tables;
};

// The file's lines in writing order. Throws qm::Error when a value holds a line break.
std::vector<std::string> settingsFileLines(const BatchSettings& settings,
                                           platform::SecretProtector& secrets);

// Writes the lines as a text file (UTF-8, CR LF), replacing an existing file. Throws
// qm::Error "Cannot create file \"PATH\". <reason>".
void writeSettingsFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Reads a settings file into a key=value list. Throws qm::Error
// "Cannot open file \"PATH\". <reason>".
KeyValueList loadSettingsFile(const std::filesystem::path& path);

}  // namespace qm::batch
