// How a big table is cut into ranges that several jobs copy at once.
//
// A table of at least `splitRows` rows (by the source's own count or statistics) is cut
// into `parts` ranges: by its key when the first column of a unique index is numeric (the
// ranges of its values), otherwise by where the source stores its rows (Oracle's ROWID
// from the table's extents, SQLite's rowid). A table that can be cut neither way is copied
// in one stream, and the plan says why. Every row meets exactly one range's condition.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"

namespace qm::engine {

struct RangePlan {
    std::vector<std::string> conditions;  // two or more, or none: one stream
    // The ranges as messages name them, one for each condition: the condition with its
    // bounds as plain numbers.
    std::vector<std::string> names;
    std::string by;               // what the ranges are of: "its key ID", "ROWID"
    std::string oneStreamReason;  // set when a big table cannot be cut
    // Ranges of a key: its column (Oracle's name) and the cut, for the same conditions on
    // the MySQL table (targetConditions); "" for ranges of where the rows are stored.
    std::string keyColumn = {};
    int64_t low = 0;
    int64_t high = 0;
    int parts = 0;
};

// The ranges of the key `keyColumn` (Oracle's name) cut from `low` to `high` in `parts`, as
// planRanges made them: a resumed run makes its ranges again from the journal's numbers.
RangePlan keyRangePlan(db::SourceSession& source, const std::string& keyColumn, int64_t low,
                       int64_t high, int parts);

// The plan's conditions on the MySQL table, whose key column is `mySqlColumn`: a resumed
// run clears an unfinished range with them. Empty for ranges of where the rows are stored,
// which MySQL cannot tell.
std::vector<std::string> targetConditions(const RangePlan& plan, const std::string& mySqlColumn);

// The column of the table's primary key when it is one numeric column: a single read in
// its order can be continued after the last key stored. Nothing when there is none, or
// the dictionary cannot say.
std::optional<std::string> orderKeyOf(db::SourceSession& source, const std::string& oracleName);

// The source's own figure of the table's rows (see SourceSession::estimatedRows); nothing when
// it keeps none or cannot say.
std::optional<long long> rowFigure(db::SourceSession& source, const std::string& oracleName);

// The plan for `parts` ranges of a table of about `rows` rows (its rowFigure).
// The source is read as of `changeNumber` (see CopyContext). With the table's `filter`
// the key's ranges span the rows that meet it; the copy reads each range within it.
RangePlan planRanges(db::SourceSession& source, const std::string& oracleName,
                     std::optional<long long> rows, int parts, long long splitRows,
                     const std::string& changeNumber = {}, const std::string& filter = {});

// After every range of a table is stored: nothing when the ranges stored as many rows as
// the source's table holds now; otherwise the failure of the table. A guard whatever the
// ranges were cut by: a source that compared a condition otherwise than planned, or rows
// added or removed while the ranges were read, would leave a copy that is no copy.
std::optional<std::string> rangesCountFailure(db::SourceSession& source,
                                              const std::string& oracleName, size_t ranges,
                                              long long stored,
                                              const std::string& changeNumber = {},
                                              const std::string& filter = {});

// The log line of a plan: how the table is cut, or why it is copied in one stream; ""
// for a table too small to cut.
std::string rangePlanLine(const std::string& oracleName, const RangePlan& plan);

}  // namespace qm::engine
