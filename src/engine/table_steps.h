// The steps of one table in a conversion run, apart from the rows themselves: the
// existence test, the drop, the skip, the creation and its indexes before the rows, and,
// after the rows, the indexes and the verification. Each step writes its lines into the
// log it is given; the run decides where those lines go (the window's log, or a block of
// the table's own that a parallel run adds to the window's log when the table is done).
//
// A table this run creates gets its indexes after its rows: each index is then built in
// one sorted pass instead of being updated row by row. A table that already existed keeps
// its indexes. An index that cannot be built after the rows (a unique index over duplicate
// rows) fails the table; its line says that the rows are stored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/client_dataset.h"
#include "db/sql_connection.h"
#include "db/sql_dataset.h"
#include "engine/resume/run_journal.h"
#include "engine/run_log.h"
#include "engine/target_tables.h"
#include "engine/verify_rows.h"

namespace qm::engine {

enum class ExistingTable { Overwrite, Merge, Skip };

// The run's settings, read once from the window when the run starts.
struct TableSettings {
    ExistingTable mode = ExistingTable::Merge;
    bool indexesWanted = true;
    bool copiesRows = true;        // not "definitions only"
    std::string charset;           // for new tables; "" for the server's default
    bool verify = false;           // the copied rows are compared with the source
    bool keepConstraints = false;  // created tables get their keys and constraints
    // Set by the run: the keys and constraints it keeps, and the system change number
    // its source is read at ("" for the tables as they are).
    std::shared_ptr<const KeptConstraints> kept = nullptr;
    std::string changeNumber = {};
    // The table options: filters, columns left out, names and types (table_shaping.h);
    // nullptr for none.
    std::shared_ptr<const CopyShaping> shaping = nullptr;
};

// The connections and datasets a table's steps go through.
struct TableWorkspace {
    db::SqlConnection& oracle;
    db::SqlConnection& mysql;
    db::ClientDataSet& oracledata;
    db::ClientDataSet& mysqldata;
    db::SqlDataSet& mysqlexec;
    TargetTables& tables;
};

// What the steps before the rows decided.
struct PreparedTable {
    std::string oracleName;
    std::string mySqlName;
    bool copiesRows = false;                     // rows follow ("Insert table" steps)
    bool indexesAfterRows = false;               // the indexes are built once the rows are in
    bool merged = false;                         // the rows go into a table that was there
    bool created = false;                        // the run created the table
    bool rowsIncomplete = false;                 // its rows' copy failed or was stopped
    std::vector<LateConstraint> afterRows = {};  // keys and constraints once the rows are in
    std::vector<std::string> keyIndexes = {};    // Oracle indexes a carried key replaces
    const TableShaping* shaping = nullptr;       // its options; nullptr for none
    bool failed = false;                         // a step so far failed
    std::optional<std::string> failure = std::nullopt;  // the first failed step's message
    // A table an earlier run took this far (resume=1): the steps before `resumeAt` are
    // done, and `present` names the indexes and constraints the table has, which the steps
    // left do not make again.
    JournalStage resumeAt = JournalStage::Preparing;
    std::set<std::string> present = {};
    // Told each stage the table reaches, for the journal; null for a run without one.
    std::function<void(JournalStage)> reached = {};
    // The rows set aside (max_rejects), as the verification leaves them out: the hashes of
    // their rows (copy_rows.h).
    std::vector<std::string> asideHashes = {};

    // Marks the table failed; the first message is kept.
    void fail(const std::string& message) {
        failed = true;
        if (!failure)
            failure = message;
    }
};

// Existence test, drop, skip, creation and, when the rows do not follow, the indexes. The
// existence test's errors (a lost connection) are thrown.
PreparedTable prepareTable(const std::string& oracleName, const std::string& mySqlName,
                           const TableSettings& settings, TableWorkspace& workspace, RunLog& log);

// What the table options change for the table, a line each and a blank line; nothing
// when none names it.
void logShaping(RunLog& log, const std::string& oracleName, const std::string& mySqlName,
                const TableSettings& settings);

// The rows' first line, written before they are copied.
std::string insertStartLine(const std::string& mySqlName);

// The outcome of the rows in the log: the failure's message once more (the copy wrote it
// already), or "...Done" at the end of the last line; then a blank line.
void logRowsOutcome(RunLog& log, const std::optional<std::string>& failure);

// The indexes after the rows and, when asked and the rows all arrived, the verification.
// Sets `table.failed` when one of them fails.
void finishTable(PreparedTable& table, const std::optional<std::string>& rowsFailure,
                 const TableSettings& settings, TableWorkspace& workspace, RunLog& log,
                 const VerifyContext& verifyContext);

// Compares the target table with the source, read as of `changeNumber` ("" for now) and
// shaped by its options; the failure when they differ or cannot be compared (the log says
// why). Ends with a blank line.
std::optional<std::string> verifyFailure(TableWorkspace& workspace, const std::string& oracleName,
                                         const std::string& mySqlName, bool merged,
                                         const std::string& changeNumber,
                                         const TableShaping* shaping, RunLog& log,
                                         const VerifyContext& context,
                                         const std::vector<std::string>& asideHashes = {});

}  // namespace qm::engine
