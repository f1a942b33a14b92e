// Connection parameters: "key=value" lines, split at the first '='. Keys are matched
// without regard to letter case; when a key appears twice the first line counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::db {

std::optional<std::string> paramValue(const std::vector<std::string>& lines, std::string_view key);

}  // namespace qm::db
