/*
 * Plans ROWID ranges in two steps: one function writes the query that lists the extents, the other
 * joins neighbouring extents into runs of similar size. Neither talks to the database; the caller
 * runs the query and passes its rows on. They must keep the query's order, because a range names
 * only the two ends of its run.
 */
#include "db/oci/oci_storage_ranges.h"

#include "platform/text.h"

namespace qm::db::oci {

std::string extentsQuery(const std::string& table) {
    const std::string name = text::quoted(table, '\'');
    // The bounds run from row 0 of the first block to row 32767 of the last, and need not be
    // existing rows. An extent of 8 blocks at block 128 ends in block 135.
    return "select rowidtochar(dbms_rowid.rowid_create(1, o.data_object_id, e.relative_fno, "
           "e.block_id, 0)), rowidtochar(dbms_rowid.rowid_create(1, o.data_object_id, "
           "e.relative_fno, e.block_id + e.blocks - 1, 32767)), e.blocks "
           "from user_extents e, user_objects o "
           "where e.segment_name = " +
           name +
           " and e.segment_type = 'TABLE' and o.object_name = e.segment_name "
           "and o.object_type = 'TABLE' and o.data_object_id is not null "
           "order by e.relative_fno, e.block_id";
}

std::vector<std::string> rowidRangeConditions(const std::vector<Extent>& extents, int parts) {
    std::vector<std::string> conditions;
    if (extents.size() < 2 || parts < 2)
        return conditions;
    int64_t total = 0;
    for (const Extent& e : extents)
        total += e.blocks > 0 ? e.blocks : 0;
    auto condition = [](const Extent& first, const Extent& last) {
        return "rowid between chartorowid(" + text::quoted(first.firstRowid, '\'') +
               ") and chartorowid(" + text::quoted(last.lastRowid, '\'') + ")";
    };
    size_t start = 0;
    int64_t done = 0;
    for (size_t i = 0; i < extents.size(); ++i) {
        done += extents[i].blocks > 0 ? extents[i].blocks : 0;
        // Multiplying both sides avoids rounding a share. With extents of 10, 50, 20 and 20 blocks
        // and 3 parts, 60 * 3 passes 100 * 1 and 80 * 3 passes 100 * 2, giving runs of 60, 20 and
        // 20.
        const int cut = static_cast<int>(conditions.size()) + 1;
        const bool last = i + 1 == extents.size();
        // A range ends where its share of the blocks is reached; the last takes the rest.
        if (last || (cut < parts && done * parts >= total * cut)) {
            conditions.push_back(condition(extents[start], extents[i]));
            start = i + 1;
        }
    }
    // A single range splits nothing: extents of 1 and 9 blocks in 2 parts end up in one run, and
    // the result is empty.
    if (conditions.size() < 2)
        conditions.clear();
    return conditions;
}

}  // namespace qm::db::oci
