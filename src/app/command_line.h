// The program's command line: the two informational options, and the wizard's arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::app {

// What `--help` prints. `settingsFile` and `helpPage` are shown as where those live.
std::string usageText(const std::string& settingsFile, const std::string& helpPage);
std::string versionText();

enum class InfoOption { Help, Version };

// `--help` or `--version` as the first argument; anything else is for the wizard, which
// treats any argument as a batch settings file.
std::optional<InfoOption> infoOption(const std::vector<std::string>& args);

}  // namespace qm::app
