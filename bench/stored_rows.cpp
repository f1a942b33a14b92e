/*
 * Picks a few row ids, makes each of those rows again with the shape's generator, and compares it
 * with what the table holds. checkStoredRows selects one row at a time by the shape's key column
 * and passes each pair of values to valueDifference, whose empty result means equal; the first
 * difference ends the check with an exception.
 */
#include "bench/stored_rows.h"

#include <algorithm>
#include <stdexcept>

#include "engine/sql_text.h"

namespace qm::bench {

// For 10 rows the ids are 1, 6 and 10. For 2 rows they start as 1, 2, 2 and for one row as 1, 1,
// 1; equal ids are neighbours there, so unique is enough to drop them.
std::vector<int64_t> sampleIds(int64_t rows) {
    std::vector<int64_t> ids = {1, rows / 2 + 1, rows};
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::string valueDifference(const std::optional<std::string>& made,
                            const std::optional<std::string>& stored) {
    if (made == stored)
        return {};
    if (!made)
        return "NULL was made, a value of " + std::to_string(stored->size()) + " bytes is stored";
    if (!stored)
        return "a value of " + std::to_string(made->size()) + " bytes was made, NULL is stored";
    // The four-iterator form stops at the end of the shorter value, so when one is a prefix of the
    // other the offset is the shorter length. Offsets count from 0: abc against abX differs at
    // byte 2.
    const auto [m, s] = std::mismatch(made->begin(), made->end(), stored->begin(), stored->end());
    const auto at = static_cast<size_t>(m - made->begin());
    std::string text = std::to_string(made->size()) + " bytes made, " +
                       std::to_string(stored->size()) + " stored, first difference at byte " +
                       std::to_string(at);
    // Short values are shown whole: a date or an amount tells more than an offset.
    constexpr size_t kShown = 60;
    if (made->size() <= kShown && stored->size() <= kShown)
        text += " ('" + *made + "' made, '" + *stored + "' stored)";
    return text;
}

void checkStoredRows(BenchClient& client, const TableShape& shape, const std::string& table,
                     const std::vector<int64_t>& ids) {
    if (shape.key.empty())
        throw std::logic_error("the rows of " + shape.sourceTable + " have no id to select by");
    const std::string head = "SELECT " + mysqlColumnList(shape) + " FROM " +
                             engine::mysqlName(table) + " WHERE " + engine::mysqlName(shape.key) +
                             " = ";
    RowFields made;
    for (int64_t id : ids) {
        shape.makeRow(id, made);
        const std::vector<std::optional<std::string>> stored =
            client.firstRowValues(head + std::to_string(id));
        for (size_t i = 0; i < shape.columns.size(); ++i) {
            // Columns are matched by position, as the SELECT lists them in the shape's order; at()
            // throws if the result has fewer values than the shape has columns.
            const std::string difference = valueDifference(made[i], stored.at(i));
            if (!difference.empty()) {
                throw std::runtime_error(table + " row " + std::to_string(id) + ", column " +
                                         shape.columns[i].name +
                                         ", is not the row the source holds: " + difference);
            }
        }
    }
}

}  // namespace qm::bench
