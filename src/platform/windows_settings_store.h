// The per-user settings on Windows: the string values (REG_SZ) of one registry key under
// HKEY_CURRENT_USER, by default SOFTWARE\Ferrowick\Quillmere. Names and values pass
// through the W functions, so text in any script is kept.
//
// Reading takes every value of the key; a value stored as REG_EXPAND_SZ counts as text
// too (unexpanded). A value of another type (a number put there by hand, say) is an error
// "Invalid data type for 'NAME'", except for the stored choices, whose unreadable value
// reads as missing, which chooses the first entry.
//
// Writing sets the given values and removes every other value of the key, so that the key
// ends up holding exactly what was written. The registry cannot change several values in
// one step: when one of them cannot be written, the values the key held before are put
// back (and a key made by this write is removed again), and write reports false.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace qm::platform {

class WindowsSettingsStore final : public SettingsStore {
public:
    static constexpr const char* kDefaultKey = "SOFTWARE\\Ferrowick\\Quillmere";

    // `keyPath` under HKEY_CURRENT_USER, in UTF-8.
    explicit WindowsSettingsStore(std::string keyPath = kDefaultKey);

    std::optional<std::map<std::string, std::string>> read() override;
    bool write(const std::vector<std::pair<std::string, std::string>>& values) override;

    const std::string& keyPath() const { return keyPath_; }

private:
    std::string keyPath_;
};

}  // namespace qm::platform
