// Where the program keeps its per-user files on Windows: the folder "Ferrowick" in the
// user's roaming application data (%APPDATA%), which follows the user between machines.
#pragma once

#include <filesystem>

#include "platform/services.h"

namespace qm::platform {

// e.g. C:\Users\u\AppData\Roaming\Ferrowick; empty when the system names no such folder.
std::filesystem::path roamingDataFolder();

class WindowsFolders final : public Folders {
public:
    std::filesystem::path appDataFolder() override { return roamingDataFolder(); }
};

}  // namespace qm::platform
