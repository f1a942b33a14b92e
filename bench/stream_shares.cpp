/*
 * Numbers the rows of all tables in one run, cuts that run into near-equal shares and names a load
 * for each piece. planStreams passes the row counts on in table order, so a segment's table number
 * also indexes the names. It then files each load under its stream and under its table.
 */
#include "bench/stream_shares.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace qm::bench {

std::vector<std::vector<Segment>> cutIntoShares(const std::vector<int64_t>& tableRows,
                                                int streams) {
    if (streams < 1)
        throw std::invalid_argument("the rows need at least one stream");
    if (tableRows.empty())
        throw std::invalid_argument("the case has no table");
    int64_t total = 0;
    for (const int64_t rows : tableRows) {
        if (rows < 1)
            throw std::invalid_argument("a table of the case has no rows");
        total += rows;
    }
    std::vector<std::vector<Segment>> shares(static_cast<size_t>(streams));
    // Rows are numbered over all tables; the first `longer` shares take one row more than
    // the others, so that every row is in exactly one share.
    const int64_t size = total / streams;
    const int64_t longer = total % streams;
    size_t table = 0;
    int64_t before = 0;  // rows of the tables before `table`
    int64_t next = 1;
    for (int s = 0; s < streams; ++s) {
        // Last row of this share in the overall numbering. With tables of 5 and 3 rows and 3
        // streams, size is 2 and longer is 2, so the shares end at 3, 6 and 8; the second takes
        // rows 4 to 5 of the first table and row 1 of the second.
        const int64_t end = next - 1 + size + (s < longer ? 1 : 0);
        while (next <= end) {
            // The index stays inside the list because next never passes the total here.
            while (next > before + tableRows[table]) {
                before += tableRows[table];
                ++table;
            }
            const int64_t last = std::min(end, before + tableRows[table]);
            shares[static_cast<size_t>(s)].push_back({table, next - before, last - before});
            next = last + 1;
        }
    }
    return shares;
}

StreamPlan planStreams(const std::vector<NamedRows>& tables, int streams) {
    std::vector<int64_t> rows;
    for (const NamedRows& t : tables)
        rows.push_back(t.rows);
    StreamPlan plan;
    plan.partsOf.resize(tables.size());
    for (const std::vector<Segment>& share : cutIntoShares(rows, streams)) {
        std::vector<StreamLoad>& stream = plan.streams.emplace_back();
        for (const Segment& s : share) {
            std::vector<StreamLoad>& parts = plan.partsOf[s.table];
            // The number is read before the push, so a table's parts count from 1.
            StreamLoad load{tables[s.table].name + "_LD" + std::to_string(parts.size() + 1),
                            s.first, s.last};
            parts.push_back(load);
            stream.push_back(std::move(load));
        }
    }
    return plan;
}

}  // namespace qm::bench
