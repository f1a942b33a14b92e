// Verification of one copied table: does the target hold what the source holds?
//
// Both tables are read in one pass each, at the same time (the source on its own thread),
// streamed, and reduced to a row count and an order-independent digest (row_digest.h) of
// the columns the copy writes: the source through the copy's own row query, each value
// fitted to its target column as the copy fits it; the target through a query of those
// columns. Memory stays flat whatever the table's size, and no side is sorted.
//
// When the two differ and the target has a primary or unique key on copied columns, a
// second pass reads both sides ordered by that key (the servers sort) and names the
// first differing rows, up to ten: the key and the column that differs, or "missing in
// target" / "extra in target". Rows with a NULL in the key are not told apart by it
// (a unique key lets any number of rows hold NULL): they are matched by their whole
// values instead, each source row as often as it is there, and named by all their values.
// Without a key, the counts and "the contents differ" are all that can be said. After a
// Merge the target may hold rows of its own: every source row must be there, unchanged,
// which without a key cannot be checked.
//
// Log lines: "Verify table T n Rows " as the rows are read, then "...Done" at its end, or
// "...differs: <reason>" (or "...cannot be verified: <reason>") and the differing rows,
// one a line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"
#include "engine/run_log.h"
#include "engine/table_shaping.h"

namespace qm::engine {

struct VerifyRequest {
    db::Session& source;
    db::Session& target;
    std::string oracleName;         // the source table, as the copy reads it
    std::string mySqlName;          // the target table
    bool merged = false;            // the copy added to rows already in the target
    std::string changeNumber = {};  // the source read as of it, as the copy read it
    // The table's options, as the copy followed them: its filter, its columns left out and
    // their MySQL names; nullptr for none.
    const TableShaping* shaping = nullptr;
    // Rows the copy set aside (max_rejects): the source is compared without them. The
    // hashes of their rows, 32 hexadecimal digits each (copy_rows.h).
    std::vector<std::string> asideHashes = {};
};

struct VerifyContext {
    std::function<void()> processEvents;  // lets the window handle pending events
    std::function<bool()> stopRequested;  // a confirmed Stop: throws Abort
};

// The most differing rows named.
inline constexpr int kMostListedDifferences = 10;

// The progress line for `rows` source rows read.
std::string verifyProgressLine(const std::string& oracleName, long long rows);

// Nothing when the target holds what the source holds; otherwise the reason, which the
// log already shows with the rows that differ. A failure to read either side is a reason
// too (the server's message), and so is a Stop: "Operation aborted", as a copy ends.
std::optional<std::string> verifyTable(const VerifyRequest& request, RunLog& log,
                                       const VerifyContext& context);

}  // namespace qm::engine
