// The one table of setting keys: under which key the per-user store and the settings file
// keep each value of ConversionSettings, and how the value is written as text there.
//
// A new setting is a field of ConversionSettings, a row here, a line of the window's
// binding (shell/settings_binding.cpp) and the code that uses it. The rows are in the
// order a settings file is read (a bad value stops the reading, keeping the values read
// before it); each row also says where the per-user store and the settings file write it.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "engine/settings/conversion_settings.h"

namespace qm::engine {

enum class SettingKind {
    Text,     // as it stands
    Flag,     // "1" or "0"
    Entry,    // a whole number: the entry of a choice of `entries`, clamped to it
    Secret,   // a password, protected
    Charset,  // a character set: its name in the file, its entry per user
    Jobs,     // as it stands; "1" when empty
    Rows,     // a row count from 1 up; empty for the default
    Count,    // a whole number from 0 up; empty for 0
};

// The field of a setting, for reading and writing alike.
using SettingField = std::variant<std::string*, bool*, int*, long long*>;

struct SettingKey {
    const char* userKey;  // key in the per-user store; nullptr when not kept there
    const char* fileKey;  // key in a settings file; nullptr when not kept there
    // Where the store and the file write the key among their keys (0 first); -1: not
    // written (a settings file may still give it).
    int userPlace;
    int filePlace;
    SettingKind kind;
    int entries;  // for Entry: how many entries the choice has
    SettingField (*field)(ConversionSettings&);
    // For Secret: where a password that does not open for this user is noted.
    bool* (*unreadable)(ConversionSettings&) = nullptr;
};

extern const std::array<SettingKey, 21> kSettingKeys;

// The rows the per-user store / a settings file writes, in the order it writes them.
std::vector<const SettingKey*> userWrittenKeys();
std::vector<const SettingKey*> fileWrittenKeys();

// The row of `userKey` (exact spelling); qm::Error for a key of no row.
const SettingKey& settingOfUserKey(const char* userKey);

// An entry of a choice of `entries` as the choice takes it: past the last is the last,
// below 0 none (-1).
int clampedEntry(int entry, int entries);

}  // namespace qm::engine
