// The pre-flight check of one table: what the run would create, what it would not carry,
// and which columns hold values their MySQL type refuses, found by reading every row once
// through the copy's own row query (the table options' filter and columns included).
// Nothing is written anywhere; memory stays flat whatever the table's size.
#pragma once

#include <functional>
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

// Checks the planned table. Errors of the source (a filter it refuses, a lost connection)
// are the report's failure.
TableReport checkTable(const PlannedTable& table, const TableSettings& settings,
                       TableWorkspace& window, const CheckContext& context);

// The option line that gives the column its suggested type, as a settings file takes it,
// under the key column_type<number>.
std::string overrideLine(const TableReport& table, const ColumnReport& column, long number);

}  // namespace qm::engine
