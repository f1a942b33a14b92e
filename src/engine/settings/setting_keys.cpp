/*
 * Ties each setting's keys to a field of ConversionSettings and orders, searches and clamps by
 * that table. A row reaches its field through a function that takes the settings object as an
 * argument, so one constant table serves any such object. The lists of written keys hold pointers
 * into the table, which stay good for the whole run of the program.
 */
#include "engine/settings/setting_keys.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace qm::engine {

namespace {
using S = ConversionSettings;
using K = SettingKind;
}  // namespace

// The size 21 stands here and in the header. A row taken out without lowering it leaves a zeroed
// row at the end, whose places of 0 count as written and whose field function is null. A Secret
// row must also give the function for its unreadable mark, as reading calls it without a test.
const std::array<SettingKey, 21> kSettingKeys = {{
    {"accessmode", "accessmode", 0, 0, K::Entry, 2,
     [](S& s) -> SettingField { return &s.mysql.accessMode; }},
    {"mysqldatabase", "mysqldatabase", 1, 1, K::Text, 0,
     [](S& s) -> SettingField { return &s.mysql.database; }},
    {"mysqlu", "mysqlu", 2, 3, K::Text, 0, [](S& s) -> SettingField { return &s.mysql.user; }},
    {"mysqlp", "mysqlp", 3, 4, K::Secret, 0, [](S& s) -> SettingField { return &s.mysql.password; },
     [](S& s) { return &s.mysql.passwordUnreadable; }},
    {"host", "host", 4, 5, K::Text, 0, [](S& s) -> SettingField { return &s.mysql.host; }},
    {"port", "port", 5, 2, K::Text, 0, [](S& s) -> SettingField { return &s.mysql.port; }},
    {"oracleh", "oracleh", 7, 6, K::Text, 0,
     [](S& s) -> SettingField { return &s.oracle.service; }},
    {"oracleu", "oracleu", 9, 7, K::Text, 0, [](S& s) -> SettingField { return &s.oracle.user; }},
    {"oraclep", "oraclep", 8, 8, K::Secret, 0,
     [](S& s) -> SettingField { return &s.oracle.password; },
     [](S& s) { return &s.oracle.passwordUnreadable; }},
    {"Character Set", "character_set", 6, 10, K::Charset, 0,
     [](S& s) -> SettingField { return &s.mysql.charset; }},
    {"processtable", "processtable", 10, 9, K::Entry, 3,
     [](S& s) -> SettingField { return &s.existingTables; }},
    {"tabledefonly", "tabledefonly", 11, 11, K::Flag, 0,
     [](S& s) -> SettingField { return &s.definitionsOnly; }},
    {"nameuppercase", "nameuppercase", 12, 13, K::Flag, 0,
     [](S& s) -> SettingField { return &s.upperCase; }},
    {"skipindex", "skipindex", 13, 12, K::Flag, 0,
     [](S& s) -> SettingField { return &s.skipIndexes; }},
    {"verify", "verify", 14, 14, K::Flag, 0, [](S& s) -> SettingField { return &s.verify; }},
    {"constraints", "constraints", 16, 17, K::Flag, 0,
     [](S& s) -> SettingField { return &s.keepConstraints; }},
    {"jobs", "jobs", 15, 15, K::Jobs, 0, [](S& s) -> SettingField { return &s.jobs; }},
    {nullptr, "split_rows", -1, -1, K::Rows, 0, [](S& s) -> SettingField { return &s.splitRows; }},
    {nullptr, "alltables", -1, 16, K::Flag, 0, [](S& s) -> SettingField { return &s.allTables; }},
    {nullptr, "resume", -1, -1, K::Flag, 0, [](S& s) -> SettingField { return &s.resume; }},
    {nullptr, "max_rejects", -1, -1, K::Count, 0,
     [](S& s) -> SettingField { return &s.maxRejects; }},
}};

namespace {
// The member pointer picks which place number to filter and sort by. Places in one column must
// differ, since std::sort keeps no fixed order between equal ones; gaps do no harm.
std::vector<const SettingKey*> writtenKeys(int SettingKey::*place) {
    std::vector<const SettingKey*> keys;
    for (const SettingKey& key : kSettingKeys) {
        // Drops the rows marked -1: "alltables" is missing from the user list, "resume" from both.
        if (key.*place >= 0)
            keys.push_back(&key);
    }
    std::sort(keys.begin(), keys.end(),
              [place](const SettingKey* a, const SettingKey* b) { return a->*place < b->*place; });
    return keys;
}
}  // namespace

std::vector<const SettingKey*> userWrittenKeys() {
    return writtenKeys(&SettingKey::userPlace);
}

std::vector<const SettingKey*> fileWrittenKeys() {
    return writtenKeys(&SettingKey::filePlace);
}

const SettingKey& settingOfUserKey(const char* userKey) {
    for (const SettingKey& key : kSettingKeys) {
        // Rows without a user key are passed over first, because strcmp must not be given a null
        // pointer.
        if (key.userKey != nullptr && std::strcmp(key.userKey, userKey) == 0)
            return key;
    }
    throw Error(std::string("No setting is kept under the key ") + userKey);
}

int clampedEntry(int entry, int entries) {
    // With 3 entries, 7 becomes 2, 1 stays 1 and -4 becomes -1. With no entries the result is -1
    // for any input.
    return entry > entries - 1 ? entries - 1 : entry < 0 ? -1 : entry;
}

}  // namespace qm::engine
