#include "engine/row_ranges.h"

#include <memory>
#include <optional>

#include "db/range_conditions.h"
#include "engine/sql_text.h"
#include "platform/error.h"

namespace qm::engine {

namespace {

// The first column of a unique index of the table, when it is numeric.
std::optional<std::string> numericKey(db::Session& source, const std::string& table) {
    const std::unique_ptr<db::Cursor> cursor = source.query(
        "select c.column_name from user_indexes i, user_ind_columns c, user_tab_columns t "
        "where i.table_name = '" +
        oracleLiteral(table) +
        "' and i.uniqueness = 'UNIQUE' and c.index_name = i.index_name "
        "and c.column_position = 1 and t.table_name = i.table_name "
        "and t.column_name = c.column_name "
        "and t.data_type in ('NUMBER', 'INTEGER', 'FLOAT') order by i.index_name");
    if (!cursor->fetch() || cursor->value(0).isNull())
        return std::nullopt;
    return cursor->value(0).toText();
}

// The ranges of the key's values; none for a table found small: without the source's count
// (`rows`), a key whose values span fewer numbers than `splitRows`. Nothing when the key
// cannot be used.
std::optional<std::vector<std::string>> keyRanges(db::Session& source, const std::string& table,
                                                  const std::string& key, int parts,
                                                  std::optional<long long> rows,
                                                  long long splitRows) {
    const std::string column = oracleName(key);
    const std::unique_ptr<db::Cursor> cursor =
        source.query("select min(" + column + "), max(" + column + ") from " + oracleName(table));
    int64_t low = 0;
    int64_t high = 0;
    if (!cursor->fetch() || !db::parseWholeNumber(cursor->value(0).toText(), low) ||
        !db::parseWholeNumber(cursor->value(1).toText(), high)) {
        // Fractions at the ends, or numbers past 64 bits: the storage ranges still serve.
        return std::nullopt;
    }
    if (!rows && static_cast<__int128>(high) - low + 1 < splitRows)
        return std::vector<std::string>();
    return db::integerRangeConditions(column, low, high, parts);
}

}  // namespace

RangePlan planRanges(db::Session& source, const std::string& table, int parts,
                     long long splitRows) {
    RangePlan plan;
    if (parts < 2)
        return plan;
    std::optional<long long> rows;
    try {
        rows = source.estimatedRows(table);
    } catch (const Error&) {
    }
    if (rows && *rows < splitRows)
        return plan;

    std::string keyFailure;
    try {
        if (const std::optional<std::string> key = numericKey(source, table)) {
            if (std::optional<std::vector<std::string>> ranges =
                    keyRanges(source, table, *key, parts, rows, splitRows);
                ranges && (!ranges->empty() || !rows)) {
                plan.conditions = std::move(*ranges);
                plan.by = "its key " + *key;
                return plan;
            }
        }
    } catch (const Error& e) {
        keyFailure = e.what();
    }
    std::string storageFailure;
    try {
        plan.conditions = source.storageRanges(table, parts);
        if (!plan.conditions.empty()) {
            plan.by = "rowid";
            return plan;
        }
    } catch (const Error& e) {
        storageFailure = e.what();
    }
    // A table of unknown size that cannot be cut is not worth a line: it may be small.
    if (rows) {
        plan.oneStreamReason =
            "it has no numeric unique key, and its rows cannot be read in "
            "ranges of where they are stored";
        for (const std::string* failure : {&keyFailure, &storageFailure}) {
            if (!failure->empty())
                plan.oneStreamReason += " (" + *failure + ")";
        }
    }
    return plan;
}

std::string rangePlanLine(const std::string& table, const RangePlan& plan) {
    if (!plan.conditions.empty())
        return "Table " + table + " is copied in " + std::to_string(plan.conditions.size()) +
               " ranges of " + plan.by + " at once";
    if (!plan.oneStreamReason.empty())
        return "Table " + table + " is copied in one stream: " + plan.oneStreamReason;
    return {};
}

}  // namespace qm::engine
