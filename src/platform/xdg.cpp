/*
 * Turns the XDG variables captured by the caller into per-user folders. Each public function hands
 * its variable and the default below the home folder to one shared helper, which looks for the
 * home folder only when the variable holds no absolute path. No folder is created or looked up on
 * disk here, and an empty path comes back when no base is found.
 */
#include "platform/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qm::platform {

namespace {

constexpr const char* kVendorFolder = "Ferrowick";

std::filesystem::path absoluteOrNone(const std::filesystem::path& path) {
    return path.is_absolute() ? path : std::filesystem::path();
}

// $HOME, or the home folder of the user's account when the variable is missing (as in
// some service environments).
std::filesystem::path homeFolder(const XdgEnvironment& environment) {
    auto home = absoluteOrNone(environment.home);
    if (!home.empty())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure, hence the 16384 bytes. The strings `entry` points to
    // lie in this buffer, so it must live until pw_dir is copied.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an account entry also gives 0, but with `found` left null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    std::filesystem::path dir(found->pw_dir);
    return dir.is_absolute() ? dir : std::filesystem::path();
}

std::filesystem::path vendorFolder(const XdgEnvironment& environment,
                                   const std::filesystem::path& variable,
                                   const char* defaultUnderHome) {
    auto base = absoluteOrNone(variable);
    if (base.empty()) {
        auto home = homeFolder(environment);
        if (home.empty())
            return {};
        base = home / defaultUnderHome;
    }
    return (base / kVendorFolder).lexically_normal();
}

}  // namespace

std::filesystem::path configFolder(const XdgEnvironment& environment) {
    return vendorFolder(environment, environment.configHome, ".config");
}

std::filesystem::path dataFolder(const XdgEnvironment& environment) {
    return vendorFolder(environment, environment.dataHome, ".local/share");
}

}  // namespace qm::platform
