/*
 * Turns a BatchSettings into key=value lines, writes such lines to a file, and loads a file back
 * into a KeyValueList. Building and writing are separate steps, so a value that cannot be stored
 * throws before there are lines to write. Loading does not undo secrets.protect; the caller gets
 * those values as stored.
 */
#include "batch/settings_file.h"

#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/text_file.h"

namespace qm::batch {

namespace {

std::string line(std::string_view key, std::string_view value) {
    // A break would split the value on loading: its tail would be read as a line of its own,
    // possibly as another key.
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        throw Error("The value of \"" + std::string(key) +
                    "\" holds a line break, which a settings file cannot keep.");
    }
    return std::string(key) + "=" + std::string(value);
}

}  // namespace

std::vector<std::string> settingsFileLines(const BatchSettings& settings,
                                           platform::SecretProtector& secrets) {
    std::vector<std::string> lines = {
        line("accessmode", settings.accessmode),
        line("mysqldatabase", settings.mysqldatabase),
        line("port", settings.port),
        line("mysqlu", settings.mysqlu),
        line("mysqlp", secrets.protect(settings.mysqlp)),
        line("host", settings.host),
        line("oracleh", settings.oracleh),
        line("oracleu", settings.oracleu),
        line("oraclep", secrets.protect(settings.oraclep)),
        line("processtable", settings.processtable),
        line("character_set", settings.character_set),
        line("tabledefonly", settings.tabledefonly),
        line("skipindex", settings.skipindex),
        line("nameuppercase", settings.nameuppercase),
        line("verify", settings.verify.empty() ? "0" : settings.verify),
        line("jobs", settings.jobs.empty() ? "1" : settings.jobs),
        line("alltables", settings.alltables),
    };
    // Numbered from 1 without gaps: tables A and B give "tables1=A" and "tables2=B". With another
    // alltables value the list is left out, even when it is not empty.
    if (settings.alltables == "0") {
        for (size_t i = 0; i < settings.tables.size(); ++i) {
            lines.push_back(line("tables" + std::to_string(i + 1), settings.tables[i]));
        }
    }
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

}  // namespace qm::batch
