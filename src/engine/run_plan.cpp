/*
 * Gives each listed table its MySQL name, a rename going before the usual rule, and marks a table
 * whose name an earlier one has taken. Refused tables stay in the list, so positions match those
 * of `oracleNames`.
 */
#include "engine/run_plan.h"

#include <map>

#include "engine/target_name.h"
#include "platform/text.h"

namespace qm::engine {

std::vector<PlannedTable> planTables(const std::vector<std::string>& oracleNames, bool upperCase,
                                     const std::map<std::string, std::string>& renamed) {
    std::vector<PlannedTable> planned;
    planned.reserve(oracleNames.size());
    std::map<std::string, std::string> taken;  // upper-case MySQL name -> source table
    for (const std::string& T : oracleNames) {
        const auto rename = renamed.find(T);
        PlannedTable& table = planned.emplace_back(
            PlannedTable{T, rename != renamed.end() ? rename->second : targetName(T, upperCase)});
        // emplace leaves an existing entry alone, so `first` still names the earlier table: after
        // A renamed to X, a table given x is refused.
        const auto [first, fresh] = taken.emplace(text::toUpperAscii(table.mySqlName), T);
        if (!fresh) {
            table.refusal = "Table " + T + " is not converted: its MySQL name " + table.mySqlName +
                            " is already the name of table " + first->second + " in this run";
        }
    }
    return planned;
}

std::string tablesText(size_t n) {
    return std::to_string(n) + (n == 1 ? " table was" : " tables were");
}

}  // namespace qm::engine
