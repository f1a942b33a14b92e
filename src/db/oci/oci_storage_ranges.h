// ROWID ranges of an Oracle table, for reading its rows on several sessions at once, cut
// the way Oracle's own DBMS_PARALLEL_EXECUTE.CREATE_CHUNKS_BY_ROWID cuts them: from the
// extents of the table's segment (USER_EXTENTS, readable by any user for his own tables),
// each range a run of whole extents, from the first ROWID of its first extent to the last
// of its last. Rows live only in their segment's extents, so every row meets exactly one
// range. A partitioned or index-organised table, or one without a segment yet, has no
// extents of type TABLE: no ranges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::db::oci {

struct Extent {
    std::string firstRowid;  // as ROWIDTOCHAR gives it
    std::string lastRowid;
    int64_t blocks = 0;
};

// The query that lists the extents of `table` in ROWID order: first ROWID, last ROWID,
// blocks.
std::string extentsQuery(const std::string& table);

// About `parts` conditions of similar size in blocks ("rowid between chartorowid('...')
// and chartorowid('...')"); fewer when there are fewer extents, none for fewer than two.
std::vector<std::string> rowidRangeConditions(const std::vector<Extent>& extents, int parts);

}  // namespace qm::db::oci
