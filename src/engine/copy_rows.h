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
#include "engine/resume/reject_file.h"
#include "engine/resume/run_journal.h"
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
    // A read in the order of this key column (its Oracle name), so that a journal can tell
    // where the rows stopped: each batch records the key of its last row. "" for the order
    // the source gives.
    std::string orderKey = {};
    // The source rows an earlier run read of this part already, and those it stored: a read
    // continued after them counts its rows from there, and its progress lines show the
    // table's rows.
    long long rowsBefore = 0;
    long long storedBefore = 0;
    // The statement recording a batch in the journal, run in the batch's transaction; null
    // for a run without journal.
    std::function<std::string(const BatchRecord&)> journal = {};
    // Refused rows set aside instead of failing the copy: the table's file, and `allow`,
    // asked for each (false once the table's limit is reached). `rowTag` goes before a
    // row's number in the file ("3:" for the table's range 3).
    RejectFile* rejects = nullptr;
    std::function<bool()> allowSetAside = {};
    std::string rowTag = {};
    // Out: the rows the copy stored, whatever its outcome, and those it set aside with
    // the hashes of their rows as the verification reads them (row_digest.h).
    long long storedRows = 0;
    long long setAsideRows = 0;
    std::vector<std::string> asideHashes = {};
};

// The hash of a set-aside row as the verification reads its source row: the values of the
// compared columns in the order of the source's fields, `fields[i]` being the target column
// of source field i (or none). As 32 hexadecimal digits.
std::string setAsideHash(const db::SetAsideRow& row, const std::vector<db::Column>& targetColumns,
                         const std::vector<size_t>& fields);

// The progress line for `rows`.
std::string progressLine(const std::string& oracleName, long long rows);

// The failure's message (also added to the log), or nothing when every row was copied.
std::optional<std::string> copyRows(db::ClientDataSet& oracledata, db::ClientDataSet& mysqldata,
                                    const std::string& oracleName, const std::string& mySqlName,
                                    RunLog& log, CopyContext& context);

}  // namespace qm::engine
