// Where the program keeps its per-user files, after the XDG base directory rules: the
// configuration under $XDG_CONFIG_HOME (default ~/.config) and the data under
// $XDG_DATA_HOME (default ~/.local/share), each in the folder "Ferrowick".
//
// As the rules ask, a variable that is unset, empty or not an absolute path is ignored
// and the default is used instead. Without a usable $HOME the home folder is the one of
// the user's account; with none either, the functions give an empty path and callers
// treat the place as unknown.
#pragma once

#include <filesystem>
#include <utility>

#include "platform/services.h"

namespace qm::platform {

// The variables the folders follow, as the program found them at its start; an empty
// path for one that is unset.
struct XdgEnvironment {
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME
    std::filesystem::path dataHome;    // $XDG_DATA_HOME
    std::filesystem::path home;        // $HOME
};

// e.g. /home/u/.config/Ferrowick
std::filesystem::path configFolder(const XdgEnvironment& environment);
// e.g. /home/u/.local/share/Ferrowick
std::filesystem::path dataFolder(const XdgEnvironment& environment);

class LinuxFolders final : public Folders {
public:
    explicit LinuxFolders(XdgEnvironment environment) : environment_(std::move(environment)) {}
    std::filesystem::path appDataFolder() override { return dataFolder(environment_); }

private:
    XdgEnvironment environment_;
};

}  // namespace qm::platform
