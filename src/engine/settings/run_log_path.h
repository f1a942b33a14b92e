// Where an unattended run writes its log: beside the settings file, under the same name
// with the extension ".log". A settings file that already carries that extension (or
// that is the log file under another name, through a link) would be overwritten by its
// own run's log, so such a run must not start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qm::engine {

std::filesystem::path runLogPath(const std::filesystem::path& settingsFile);

// The message refusing the run when its log would be written over `settingsFile`;
// nothing when the two are different files.
std::optional<std::string> runLogOverwritesSettings(const std::filesystem::path& settingsFile);

}  // namespace qm::engine
