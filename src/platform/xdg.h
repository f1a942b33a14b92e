// Where the program keeps its per-user files, after the XDG base directory rules: the
// configuration under $XDG_CONFIG_HOME (default ~/.config) and the data under
// $XDG_DATA_HOME (default ~/.local/share), each in the folder "Ferrowick".
//
// As the rules ask, a variable that is unset, empty or not an absolute path is ignored
// and the default is used instead. With no usable home folder either, the functions
// give an empty path and callers treat the place as unknown.
#pragma once

#include <filesystem>

#include "platform/services.h"

namespace qm::platform {

std::filesystem::path configFolder();  // e.g. /home/u/.config/Ferrowick
std::filesystem::path dataFolder();    // e.g. /home/u/.local/share/Ferrowick

class LinuxFolders final : public Folders {
public:
    std::filesystem::path appDataFolder() override { return dataFolder(); }
};

}  // namespace qm::platform
