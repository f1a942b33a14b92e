// The report of quillmere-batch --check: for people, as log lines, and for tools, as JSON.
//
// The JSON is one object:
//   {"tables": [{"oracle": "EMP", "mysql": "EMP", "estimatedRows": 107 or null,
//                "rows": 107, "bytes": 8312, "failure": null or "why",
//                "definition": "Create table `EMP` (...)",
//                "notCarried": ["Not carried: ..."],
//                "columns": [{"oracle": "SAL", "mysql": "SAL", "oracleType": "NUMBER",
//                             "mysqlType": "bigint(22)", "fits": false,
//                             "misfit": {"row": "ID=7", "value": "12.34", "reason": "...",
//                                        "count": 3} or null,
//                             "override": "column_type1=EMP.SAL -> decimal(10,2)" or null}]}],
//    "summary": {"tables": 10, "tablesThatFit": 9, "columnsRefused": 1, "notCarried": 4,
//                "rows": 30123, "bytes": 912345, "fits": false}}
// Texts are UTF-8 with JSON's escapes; every column is listed, fitting or not.
#pragma once

#include <string>
#include <vector>

#include "engine/check/table_check.h"
#include "engine/run_log.h"

namespace qm::engine {

// The lines of one table, and the summary line of all; `nextNumber` numbers the suggested
// column_type lines (it is advanced for each).
std::vector<std::string> tableReportLines(const TableReport& table, long& nextNumber);
std::string checkSummaryLine(const std::vector<TableReport>& tables);

// The table's lines appended to `log`.
void appendTableReport(RunLog& log, const TableReport& table, long& nextNumber);

// Checks the table in one part with its progress in `log`: "Check table T... ", then
// "Check table T n Rows " as its rows are read (`shown` runs after each, to draw it), and
// at the end the report's lines in its place.
TableReport checkTableInLog(const PlannedTable& table, const TableSettings& settings,
                            TableWorkspace& window, CheckContext context, RunLog& log,
                            long& nextNumber, const std::function<void()>& shown);

std::string checkReportJson(const std::vector<TableReport>& tables, long firstNumber);

}  // namespace qm::engine
