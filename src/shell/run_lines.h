// Texts of the run log that more than one way of running writes.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/text.h"

namespace qm::shell {

// "1 table was", "3 tables were".
inline std::string tablesText(size_t n) {
    return std::to_string(n) + (n == 1 ? " table was" : " tables were");
}

// Each MySQL name is written by one source table only: with upper-case names, EMP and emp
// would otherwise both become EMP and the second would replace the first. Names are
// compared without letter case: servers on Windows and macOS fold it.
class RunTargetNames {
public:
    // Nothing when `mySqlName` is still free (source table `oracleName` now holds it);
    // otherwise the log line that refuses the table.
    std::optional<std::string> take(const std::string& oracleName, const std::string& mySqlName) {
        const auto [taken, fresh] = names_.emplace(text::toUpperAscii(mySqlName), oracleName);
        if (fresh)
            return std::nullopt;
        return "Table " + oracleName + " is not converted: its MySQL name " + mySqlName +
               " is already the name of table " + taken->second + " in this run";
    }

private:
    std::map<std::string, std::string> names_;  // upper-case MySQL name -> source table
};

}  // namespace qm::shell
