// The row transfer of one table.
//
// The source is read once, forward only; rows go into the target's row buffer and reach
// MySQL at the apply points: after rows 100, 5 100, 10 100, ... and after the last row,
// and earlier whenever the buffer grows past a byte budget, so that a table of large
// objects never holds more than one bounded batch in memory. Every 100 rows the progress
// line "Insert table T n Rows " replaces the log's last line, the window handles its
// pending events, and a confirmed Stop ends the transfer with "Operation aborted".
//
// The transfer reports the truth: a row that MySQL refuses (or that would have to be
// rounded) rolls its whole batch back and fails the transfer; the progress line then
// shows the rows actually stored, followed by the refusal's message.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <string>

#include "db/client_dataset.h"
#include "engine/run_log.h"
#include "engine/target_tables.h"

namespace qm::engine {

// What the reconcile handler of the target buffer records.
struct RowRefusal {
    bool refused = false;
    std::string message;
};

struct CopyContext {
    TargetTables& targetTables;           // puts the target query on the clipboard
    std::function<void()> processEvents;  // lets the window handle pending events
    std::function<bool()> stopRequested;  // a confirmed Stop
    RowRefusal& errors;                   // set by the target buffer's reconcile handler
    size_t maxBatchBytes = 32u << 20;     // apply early when the buffer grows past this
    // A part of the table only: the condition its rows meet ("" for every row), and how
    // a refusal's message names the part.
    std::string sourceFilter = {};
    std::string partName = {};
    // The table's options: its filter, the columns left out, their MySQL names; nullptr
    // for none.
    const TableShaping* shaping = nullptr;
    // The system change number every read of the run is at ("" for the table as it is).
    std::string changeNumber = {};
    // Called with the rows read so far at each progress line (every 100 rows).
    std::function<void(long long)> rowsRead = {};
    // Out: the rows the copy stored, whatever its outcome.
    long long storedRows = 0;
};

// The progress line for `rows`.
std::string progressLine(const std::string& oracleName, long long rows);

// The failure's message (also added to the log), or nothing when every row was copied.
std::optional<std::string> copyRows(db::ClientDataSet& oracledata, db::ClientDataSet& mysqldata,
                                    const std::string& oracleName, const std::string& mySqlName,
                                    RunLog& log, CopyContext& context);

}  // namespace qm::engine
