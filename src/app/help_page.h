// Where the help page lives once the program is built or installed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm::app {

// The places looked at, in order: beside the program (where the build copies it), then
// the installed share folder.
std::vector<std::filesystem::path> helpPageCandidates(const std::filesystem::path& programFolder);

// The first candidate that exists, else the first candidate (so Help still names the
// page the program expected).
std::filesystem::path helpPagePath(const std::filesystem::path& programFolder);

// A path as a file:// address, with the characters an address cannot hold escaped.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace qm::app
