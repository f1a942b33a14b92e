// The pre-flight check of one table: what the run would create, what it would not carry,
// and which columns hold values their MySQL type refuses, found by reading every row once
// through the copy's own row query (the table options' filter and columns included).
// Nothing is written anywhere; memory stays flat whatever the table's size.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/check/column_fit.h"
#include "engine/run_plan.h"
#include "engine/table_steps.h"

namespace qm::engine {

struct ColumnReport {
    std::string oracleName;
    std::string mySqlName;
    std::string oracleType;  // "NUMBER(10,2)", "VARCHAR2(20)"
    std::string mySqlType;   // "bigint(22)"; "" when the type table has no rule for it
    std::optional<ColumnFit::Misfit> misfit = std::nullopt;
    std::optional<std::string> suggestion = std::nullopt;  // a type that holds every value
};

struct TableReport {
    std::string oracleName;
    std::string mySqlName;
    std::vector<std::string> definition;  // the CREATE TABLE, a line each
    std::vector<std::string> notCarried;  // the log's "Not carried:" / "Changed:" / "Note:" lines
    std::vector<ColumnReport> columns;
    std::optional<long long> estimatedRows;  // the source's statistics
    long long rows = 0;                      // read
    long long bytes = 0;                     // of the values read
    std::optional<std::string> failure;      // the table could not be read: why

    // Columns whose values would be refused, or whose type has no rule.
    size_t misfits() const;
};

struct CheckContext {
    std::string charset;                  // the character set of the new tables ("" is utf8mb4)
    std::function<bool()> stopRequested;  // a request to end: throws Abort
    std::function<void(long long)> rowsRead;
};

// Readies `plan` for checking on the connections of `window`: the keys and constraints it
// keeps, when it keeps them, and the character set of new tables (the database's when the
// plan chooses none).
CheckContext prepareCheck(RunPlan& plan, TableWorkspace& window);

// One table's check in parts: its definition and columns read once, its rows in one or
// more parts (a big table's ranges, each on a connection of its own), then the report with
// the parts taken in their order. Errors of the source (a filter it refuses, a lost
// connection) are the report's failure.
class TableCheck {
public:
    TableCheck(const PlannedTable& table, const TableSettings& settings, TableWorkspace& window,
               const CheckContext& context);

    // What one part of the rows showed.
    struct Part {
        std::vector<std::optional<ColumnFit>> fits;  // one a column; none: not checked
        long long rows = 0;
        long long bytes = 0;
        std::optional<std::string> failure = std::nullopt;
    };
    // Reads the rows that meet `condition` ("" for all of them; the table's filter applies
    // too); `partName` names a row that has no key ("row 12 in the range ...").
    Part read(TableWorkspace& workspace, const std::string& condition, const std::string& partName,
              const CheckContext& context) const;
    TableReport finish(std::vector<Part> parts) const;

    const std::string& filter() const;
    bool failed() const { return report_.failure.has_value(); }

private:
    const PlannedTable& table_;
    const TableSettings& settings_;
    TableReport report_;                          // all but what the rows tell
    std::vector<std::optional<ColumnFit>> fits_;  // empty, one a column
    std::vector<std::string> names_;              // the columns read, in order
    std::vector<size_t> keyFields_;               // the row's key among them; none: its number
};

// Checks the planned table in one part.
TableReport checkTable(const PlannedTable& table, const TableSettings& settings,
                       TableWorkspace& window, const CheckContext& context);

// The option line that gives the column its suggested type, as a settings file takes it,
// under the key column_type<number>.
std::string overrideLine(const TableReport& table, const ColumnReport& column, long number);

}  // namespace qm::engine
