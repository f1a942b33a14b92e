#pragma once

#include <string>
#include <string_view>

namespace qm::engine {

// The MySQL name for an Oracle table: with `upperCase`, the ASCII letters a-z become
// A-Z and nothing else changes; otherwise the name as it is.
std::string targetName(std::string_view oracleName, bool upperCase);

}  // namespace qm::engine
