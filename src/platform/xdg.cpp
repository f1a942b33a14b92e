/*
 * Works out the per-user configuration and data folders from an environment variable, or else from
 * a default under the home folder, and appends the vendor name. An empty path means that neither
 * gave an absolute base.
 */
#include "platform/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qm::platform {

namespace {

constexpr const char* kVendorFolder = "Ferrowick";

std::filesystem::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return {};
    std::filesystem::path path(value);
    // A relative value counts as unset, as an empty one does, so the result never depends on the
    // current folder.
    return path.is_absolute() ? path : std::filesystem::path();
}

// $HOME, or the home folder of the user's account when the variable is missing (as in
// some service environments).
std::filesystem::path homeFolder() {
    auto home = absoluteFromEnv("HOME");
    if (!home.empty())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An account without an entry returns 0 with a null result, so both are checked. The strings
    // of the entry lie in buffer, which must outlive their use.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    std::filesystem::path dir(found->pw_dir);
    return dir.is_absolute() ? dir : std::filesystem::path();
}

std::filesystem::path vendorFolder(const char* variable, const char* defaultUnderHome) {
    auto base = absoluteFromEnv(variable);
    if (base.empty()) {
        auto home = homeFolder();
        if (home.empty())
            return {};
        base = home / defaultUnderHome;
    }
    // Normalised as text only, without following links: /srv/a/../cfg gives /srv/cfg/Ferrowick.
    return (base / kVendorFolder).lexically_normal();
}

}  // namespace

std::filesystem::path configFolder() {
    return vendorFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path dataFolder() {
    return vendorFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace qm::platform
