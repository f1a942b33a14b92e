// The per-user settings on Linux: the values of the settings key kept in one text file,
// by default $XDG_CONFIG_HOME/Ferrowick/Quillmere.conf.
//
// File form: a comment line, then one "name=value" line per value, in the order they
// were written. Names are kept exactly as given (blanks included). A backslash starts
// an escape so that any text survives: "\\" backslash, "\n" line feed, "\r" carriage
// return, and in names also "\=" and "\#". On reading, blank lines, lines starting with
// "#" and lines without "=" are passed over; a name given twice keeps its last value.
//
// The file may hold protected passwords, so it is private to the user: the folder is
// made with mode 0700 and the file is written with mode 0600, replaced in one step.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "platform/xdg.h"

namespace qm::platform {

// The usual place of the file; empty when no configuration folder can be named.
std::filesystem::path defaultSettingsPath(const XdgEnvironment& environment);

class LinuxSettingsStore final : public SettingsStore {
public:
    explicit LinuxSettingsStore(std::filesystem::path path);

    std::optional<std::map<std::string, std::string>> read() override;
    bool write(const std::vector<std::pair<std::string, std::string>>& values) override;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The file's text for `values`, and the values found in such a text (exposed for tests).
std::string settingsFileText(const std::vector<std::pair<std::string, std::string>>& values);
std::map<std::string, std::string> parseSettingsFileText(std::string_view text);

}  // namespace qm::platform
