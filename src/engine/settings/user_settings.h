// The settings remembered per user between starts (platform::SettingsStore): the values of
// ConversionSettings under their per-user keys (setting_keys.h). The table choice and the
// split size are not kept per user.
#pragma once

#include <optional>

#include "engine/settings/conversion_settings.h"
#include "platform/services.h"

namespace qm::engine {

// Makes this user's folder (the saved settings, the password key, the locks) at a
// program's start when it is missing. A folder that cannot be made is not worth stopping
// for: what needs it says so when it does.
void makeUserFolder(platform::Folders& folders);

// The stored settings over `defaults`, or nothing when none are stored (a first start).
// A stored choice that is no whole number is the choice's first entry; a password that
// does not open is empty.
std::optional<ConversionSettings> readUserSettings(platform::Services& services,
                                                   const ConversionSettings& defaults);

// Stores the settings. A password that cannot be protected is not written at all, never
// in clear: the other values are still stored and qm::Error says why afterwards. When
// the store itself cannot be written (its folder cannot be made, say), nothing is stored
// and nothing is said: the key file lives in that same folder, so its failure is no news
// either, and a message would hold an unattended end until someone came to close it.
void writeUserSettings(platform::Services& services, const ConversionSettings& settings);

}  // namespace qm::engine
