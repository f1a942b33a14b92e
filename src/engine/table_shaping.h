// What the table options (settings/copy_options.h) make of the tables of a run: which rows
// and columns are copied, under which MySQL names, and with which MySQL types.
//
// The options are read when the run is planned, and checked against the source before its
// first table: an option naming a table or column the source lacks, two options that
// contradict each other, or names that collide once renamed, fail the run before anything
// is sent to MySQL. A type given for a column comes before the type rules, and the rules
// come before the type table.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/client_dataset.h"
#include "engine/schema/table_definition.h"
#include "engine/settings/copy_options.h"

namespace qm::engine {

struct TableShaping {
    std::string filter;             // the Oracle condition its rows meet; "" for every row
    std::set<std::string> leftOut;  // Oracle column names
    std::map<std::string, std::string> columnNames;  // Oracle name -> MySQL name
    std::map<std::string, std::string> columnTypes;  // Oracle name -> MySQL type (" int")

    // The MySQL name of the column.
    std::string mySqlColumn(const std::string& oracleColumn) const;
    // Whether the copy reads and writes the column.
    bool keeps(const std::string& oracleColumn) const { return !leftOut.contains(oracleColumn); }
};

struct TypeRuleEntry {
    OracleTypePattern pattern;
    std::string type;  // " decimal(38,10)"
};

struct CopyShaping {
    std::vector<CopyOption> options;                // as read, for the checks and the log
    std::map<std::string, TableShaping> tables;     // by Oracle table name
    std::map<std::string, std::string> tableNames;  // Oracle name -> MySQL name
    std::vector<TypeRuleEntry> rules;

    // The shaping of the table; nullptr when no option names it.
    const TableShaping* of(const std::string& oracleTable) const;
    bool empty() const { return options.empty(); }
};

// The shaping of `oracleTable` under `shaping`; nullptr when there are no options for it.
inline const TableShaping* shapingOf(const CopyShaping* shaping, const std::string& oracleTable) {
    return shaping != nullptr ? shaping->of(oracleTable) : nullptr;
}
// The table's filter; "" without one.
const std::string& filterOf(const TableShaping* table);

// Reads the options; qm::Error naming the line of the first that cannot be read, or of one
// that contradicts an earlier one (two filters or two names for one table or column, a
// column both left out and renamed or typed).
CopyShaping copyShapingOf(const std::vector<OptionLine>& lines);

// The table's columns as the run makes them: the left-out ones gone, each with its MySQL
// name and, where an option or a rule chooses one, its type.
std::vector<SourceColumn> shapedColumns(std::vector<SourceColumn> columns,
                                        const TableShaping* table,
                                        const std::vector<TypeRuleEntry>& rules);

// Checks the options against the source's `catalogue` (its table names) and the
// dictionary's columns, and the MySQL names of each shaped table's columns for
// collisions. qm::Error naming the option's line.
void checkShaping(const CopyShaping& shaping, const std::vector<std::string>& catalogue,
                  db::ClientDataSet& oracledata);

// The select list of the table's row query over its `columns` (the source's own, in its
// order): "*" when the options leave none out, else the kept ones, quoted.
std::string sourceColumnList(const std::vector<std::string>& columns, const TableShaping* table);
// Whether the row query must name its columns (some are left out).
inline bool namesColumns(const TableShaping* table) {
    return table != nullptr && !table->leftOut.empty();
}

// The WHERE clause of a row query: the table's filter and `condition` ("" for none), each
// in brackets; "" when there is neither.
std::string rowConditions(const TableShaping* table, const std::string& condition);

// The log lines that say what the options change for the table; none when nothing.
std::vector<std::string> shapingLines(const std::string& oracleTable, const std::string& mySqlTable,
                                      const TableShaping* table);

}  // namespace qm::engine
