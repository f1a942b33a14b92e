/*
 * Splits a table's rows among parallel reads, and checks afterwards that the ranges together
 * stored as many rows as the source holds. planRanges prefers a numeric key: it finds the column,
 * reads its smallest and largest value and cuts between them; failing that, it asks the source for
 * ranges of storage. The column, bounds and number of parts stay in the plan, so the same cut can
 * be rebuilt later, for the source or for MySQL. An Error met while planning becomes a reason in
 * the plan and does not end the table.
 */
#include "engine/row_ranges.h"

#include <memory>
#include <optional>

#include "db/range_conditions.h"
#include "engine/sql_text.h"
#include "platform/error.h"

namespace qm::engine {

namespace {

// The text starts with a blank because callers append it straight after the table name.
std::string whereFilter(const std::string& filter) {
    return filter.empty() ? std::string() : " where (" + filter + ")";
}

// The first column of a unique index of the table, when it is numeric.
std::optional<std::string> numericKey(db::Session& source, const std::string& table) {
    // Only the first row is used; the order by index name makes the choice repeatable when several
    // unique indexes qualify.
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

// How the key's values cut the table: the conditions, or why they do not (`unusable`).
// No conditions and no reason for a table found small: without the source's count
// (`rows`), a key whose values span fewer numbers than `splitRows`.
struct KeyCut {
    std::vector<std::string> conditions;
    std::vector<std::string> names;
    std::string unusable;
    int64_t low = 0;
    int64_t high = 0;
};

// Reads the ends of the key at `changeNumber` and within `filter`, so the cut spans just the rows
// to be copied and not the whole table.
KeyCut keyRanges(db::SourceSession& source, const std::string& table, const std::string& key,
                 int parts, std::optional<long long> rows, long long splitRows,
                 const std::string& changeNumber, const std::string& filter) {
    const std::string column = oracleName(key);
    const std::unique_ptr<db::Cursor> cursor =
        source.query("select min(" + column + "), max(" + column + ") from " +
                     sourceTable(table, changeNumber) + whereFilter(filter));
    // Over no rows, min and max still give one row, holding NULLs, so an empty table or a filter
    // that nothing meets is caught by the NULL tests and not by fetch().
    if (!cursor->fetch() || cursor->value(0).isNull() || cursor->value(1).isNull())
        return {{}, {}, "its key " + key + " has no values"};
    int64_t low = 0;
    int64_t high = 0;
    if (!db::parseWholeNumber(cursor->value(0).toText(), low) ||
        !db::parseWholeNumber(cursor->value(1).toText(), high)) {
        // Fractions at the ends, or numbers past 64 bits: the storage ranges still serve.
        return {{}, {}, "its key " + key + " holds numbers that are not whole numbers of 64 bits"};
    }
    // Without a row count the span of the key stands in for it: keys 1 to 5000 span 5000 numbers,
    // below a `splitRows` of 200000, so the table counts as small. The difference is taken in 128
    // bits because a very low and a very high key would overflow 64.
    if (!rows && static_cast<__int128>(high) - low + 1 < splitRows)
        return {};
    // Both calls take the same bounds and parts, so names[i] describes conditions[i]; only the way
    // the numbers are written differs.
    KeyCut cut{db::integerRangeConditions(column, low, high, parts,
                                          [&source](int64_t n) { return source.numberLiteral(n); }),
               db::integerRangeConditions(column, low, high, parts),
               {},
               low,
               high};
    // The reason tells this empty result from that of a small table, which has none; planRanges
    // depends on the difference.
    if (cut.conditions.empty())
        cut.unusable = "its key " + key + " has a single value";
    return cut;
}

}  // namespace

// Works from its arguments without a query. They must be the numbers of the first cut: other
// values would move the bounds, and a part's number would then stand for other rows.
RangePlan keyRangePlan(db::SourceSession& source, const std::string& keyColumn, int64_t low,
                       int64_t high, int parts) {
    RangePlan plan;
    const std::string column = oracleName(keyColumn);
    plan.conditions = db::integerRangeConditions(
        column, low, high, parts, [&source](int64_t n) { return source.numberLiteral(n); });
    plan.names = db::integerRangeConditions(column, low, high, parts);
    plan.by = "its key " + keyColumn;
    plan.keyColumn = keyColumn;
    plan.low = low;
    plan.high = high;
    plan.parts = parts;
    return plan;
}

// The same numbers cut the same way, so element i covers the key values of plan.conditions[i]. The
// bounds are written as plain numbers, not in the source's literal form.
std::vector<std::string> targetConditions(const RangePlan& plan, const std::string& mySqlColumn) {
    if (plan.keyColumn.empty() || plan.conditions.empty())
        return {};
    return db::integerRangeConditions(mysqlName(mySqlColumn), plan.low, plan.high, plan.parts);
}

std::optional<std::string> orderKeyOf(db::SourceSession& source, const std::string& table) {
    try {
        const std::string name = "'" + oracleLiteral(table) + "'";
        const std::unique_ptr<db::Cursor> cursor = source.query(
            "select c.column_name, t.data_type from user_constraints k, user_cons_columns c, "
            "user_tab_columns t where k.table_name = " +
            name +
            " and k.constraint_type = 'P' and c.constraint_name = k.constraint_name and "
            "c.table_name = k.table_name and t.table_name = k.table_name and "
            "t.column_name = c.column_name");
        std::optional<std::string> column;
        int columns = 0;
        while (cursor->fetch()) {
            ++columns;
            const std::string type = cursor->value(1).toText();
            // FLOAT is not accepted here, though numericKey takes it for cutting ranges.
            if (type == "NUMBER" || type == "INTEGER")
                column = cursor->value(0).toText();
        }
        // A key of several columns is turned down even when one of them is numeric. A single
        // column of another type passes this test but leaves `column` empty, which also means no
        // order key.
        if (columns != 1)
            return std::nullopt;
        return column;
    } catch (const Error&) {
        return std::nullopt;  // a dictionary without the constraints' views
    }
}

// A source that fails to answer counts as one of unknown size; planRanges then judges the table by
// the span of its key.
std::optional<long long> rowFigure(db::SourceSession& source, const std::string& table) {
    try {
        return source.estimatedRows(table);
    } catch (const Error&) {
        return std::nullopt;
    }
}

RangePlan planRanges(db::SourceSession& source, const std::string& table,
                     std::optional<long long> rows, int parts, long long splitRows,
                     const std::string& changeNumber, const std::string& filter) {
    RangePlan plan;
    if (parts < 2)
        return plan;
    // A table of one row is too small to cut, whatever the size to split at.
    if (rows && (*rows < splitRows || *rows < 2))
        return plan;

    // Kept aside until the storage ranges have failed too, since only then is it reported.
    std::string keyFailure;
    try {
        if (const std::optional<std::string> key = numericKey(source, table)) {
            KeyCut cut =
                keyRanges(source, table, *key, parts, rows, splitRows, changeNumber, filter);
            // An empty cut is accepted as the final plan only when it carries no reason and the
            // row count is unknown: the table is small, and storage ranges are not tried.
            if (!cut.conditions.empty() || (cut.unusable.empty() && !rows)) {
                plan.conditions = std::move(cut.conditions);
                plan.names = std::move(cut.names);
                plan.by = "its key " + *key;
                plan.keyColumn = *key;
                plan.low = cut.low;
                plan.high = cut.high;
                plan.parts = parts;
                return plan;
            }
            keyFailure = std::move(cut.unusable);
        } else {
            keyFailure = "it has no numeric unique key";
        }
    } catch (const Error& e) {
        // An unreadable key does not end the planning: the storage ranges are still tried below.
        keyFailure = std::string("its numeric unique key cannot be read (") + e.what() + ")";
    }
    std::string storageFailure;
    try {
        plan.conditions = source.storageRanges(table, parts);
        if (!plan.conditions.empty()) {
            // These conditions have no second form with plain numbers, so they serve as their own
            // names. `keyColumn` stays empty, which makes targetConditions return nothing.
            plan.names = plan.conditions;
            plan.by = "rowid";
            return plan;
        }
    } catch (const Error& e) {
        storageFailure = std::string(" (") + e.what() + ")";
    }
    // A table of unknown size that cannot be cut is not worth a line: it may be small.
    if (rows) {
        // The key's reason comes first because rangePlanLine puts this text right after "is copied
        // in one stream: ".
        plan.oneStreamReason = keyFailure +
                               ", and its rows cannot be read in ranges of where they are stored" +
                               storageFailure;
    }
    return plan;
}

// `stored` has to include the rows set aside, as the scheduler passes it; otherwise one refused
// row would fail a complete copy. An Error from the query goes up to the caller.
std::optional<std::string> rangesCountFailure(db::SourceSession& source, const std::string& table,
                                              size_t ranges, long long stored,
                                              const std::string& changeNumber,
                                              const std::string& filter) {
    const std::unique_ptr<db::Cursor> cursor = source.query(
        "select count(*) from " + sourceTable(table, changeNumber) + whereFilter(filter));
    // Marks a count that could not be read; 0 will not do, being the true count of an empty table.
    long long held = -1;
    if (cursor->fetch() && !cursor->value(0).isNull()) {
        int64_t n = 0;
        if (db::parseWholeNumber(cursor->value(0).toText(), n))
            held = n;
    }
    if (held < 0)
        return "The rows of table " + table + " cannot be counted to check its " +
               std::to_string(ranges) + " ranges";
    if (held == stored)
        return std::nullopt;
    return "The " + std::to_string(ranges) + " ranges of table " + table + " stored " +
           std::to_string(stored) + " rows, but the table holds " + std::to_string(held) +
           (filter.empty() ? "" : " that meet its filter") +
           ": a row met more than one range, or none, or the table changed during the copy";
}

// A plan with neither conditions nor a reason gives an empty text, and the scheduler then logs
// nothing.
std::string rangePlanLine(const std::string& table, const RangePlan& plan) {
    if (!plan.conditions.empty())
        return "Table " + table + " is copied in " + std::to_string(plan.conditions.size()) +
               " ranges of " + plan.by + " at once";
    if (!plan.oneStreamReason.empty())
        return "Table " + table + " is copied in one stream: " + plan.oneStreamReason;
    return {};
}

}  // namespace qm::engine
