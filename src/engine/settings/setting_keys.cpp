#include "engine/settings/setting_keys.h"

#include <cstring>

#include "platform/error.h"

namespace qm::engine {

namespace {
using S = ConversionSettings;
using K = SettingKind;
}  // namespace

const std::array<SettingKey, 18> kSettingKeys = {{
    {"accessmode", "accessmode", K::Entry, 2,
     [](S& s) -> SettingField { return &s.mysql.accessMode; }},
    {"mysqldatabase", "mysqldatabase", K::Text, 0,
     [](S& s) -> SettingField { return &s.mysql.database; }},
    {"mysqlu", "mysqlu", K::Text, 0, [](S& s) -> SettingField { return &s.mysql.user; }},
    {"mysqlp", "mysqlp", K::Secret, 0, [](S& s) -> SettingField { return &s.mysql.password; },
     [](S& s) { return &s.mysql.passwordUnreadable; }},
    {"host", "host", K::Text, 0, [](S& s) -> SettingField { return &s.mysql.host; }},
    {"port", "port", K::Text, 0, [](S& s) -> SettingField { return &s.mysql.port; }},
    {"oracleh", "oracleh", K::Text, 0, [](S& s) -> SettingField { return &s.oracle.service; }},
    {"oracleu", "oracleu", K::Text, 0, [](S& s) -> SettingField { return &s.oracle.user; }},
    {"oraclep", "oraclep", K::Secret, 0, [](S& s) -> SettingField { return &s.oracle.password; },
     [](S& s) { return &s.oracle.passwordUnreadable; }},
    {"Character Set", "character_set", K::Charset, 0,
     [](S& s) -> SettingField { return &s.mysql.charset; }},
    {"processtable", "processtable", K::Entry, 3,
     [](S& s) -> SettingField { return &s.existingTables; }},
    {"tabledefonly", "tabledefonly", K::Flag, 0,
     [](S& s) -> SettingField { return &s.definitionsOnly; }},
    {"nameuppercase", "nameuppercase", K::Flag, 0,
     [](S& s) -> SettingField { return &s.upperCase; }},
    {"skipindex", "skipindex", K::Flag, 0, [](S& s) -> SettingField { return &s.skipIndexes; }},
    {"verify", "verify", K::Flag, 0, [](S& s) -> SettingField { return &s.verify; }},
    {"jobs", "jobs", K::Jobs, 0, [](S& s) -> SettingField { return &s.jobs; }},
    {nullptr, "split_rows", K::Rows, 0, [](S& s) -> SettingField { return &s.splitRows; }},
    {nullptr, "alltables", K::Flag, 0, [](S& s) -> SettingField { return &s.allTables; }},
}};

const SettingKey& settingOfFileKey(const char* fileKey) {
    for (const SettingKey& key : kSettingKeys) {
        if (key.fileKey != nullptr && std::strcmp(key.fileKey, fileKey) == 0)
            return key;
    }
    throw Error(std::string("No setting is kept under the key ") + fileKey);
}

const SettingKey& settingOfUserKey(const char* userKey) {
    for (const SettingKey& key : kSettingKeys) {
        if (key.userKey != nullptr && std::strcmp(key.userKey, userKey) == 0)
            return key;
    }
    throw Error(std::string("No setting is kept under the key ") + userKey);
}

int clampedEntry(int entry, int entries) {
    return entry > entries - 1 ? entries - 1 : entry < 0 ? -1 : entry;
}

}  // namespace qm::engine
