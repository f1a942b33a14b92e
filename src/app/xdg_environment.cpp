/*
 * Reads three path variables through the caller's lookup.
 */
#include "app/xdg_environment.h"

namespace qm::app {

platform::XdgEnvironment xdgEnvironmentFrom(const EnvironmentLookup& environment) {
    auto path = [&environment](const char* name) {
        // An unset variable and an empty one both give an empty path.
        return std::filesystem::path(environment(name).value_or(""));
    };
    return {path("XDG_CONFIG_HOME"), path("XDG_DATA_HOME"), path("HOME")};
}

}  // namespace qm::app
