// How the programs' start reads its environment: a variable's value by name, nothing when
// it is not set. The mains pass platform::environmentValue; tests pass a table.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qm::app {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

}  // namespace qm::app
