/*
 * Hands the app's option reader a lookup of variables by name: the environment itself, or a map
 * backed by the environment.
 */
#include "support/driver_options.h"

#include <optional>

#include "app/driver_environment.h"
#include "platform/system_text.h"

namespace qm::test {

db::DriverOptions driverOptions() {
    return app::driverOptionsFrom(platform::environmentValue);
}

db::DriverOptions driverOptionsWith(const std::map<std::string, std::string>& values) {
    return app::driverOptionsFrom([&values](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        // A name mapped to "" counts as found, hiding the environment's value.
        return it != values.end() ? std::optional(it->second) : platform::environmentValue(name);
    });
}

}  // namespace qm::test
