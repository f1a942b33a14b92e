#include "bench/table_fingerprint.h"

#include <stdexcept>

#include "engine/sql_text.h"

namespace qm::bench {

namespace {

Fingerprint fingerprintWhere(BenchClient& client, const TableShape& shape, const std::string& table,
                             const std::string& condition) {
    // Each value is marked so that NULL, '' and a value with the separator in it stay
    // apart: CONCAT gives NULL for a NULL column, which becomes 'n'.
    std::string row;
    for (const SourceColumn& c : shape.columns) {
        if (!row.empty())
            row += ",";
        row += "IFNULL(CONCAT('v'," + engine::mysqlName(c.name) + "),'n')";
    }
    const std::string sql = "SELECT COUNT(*), COALESCE(SUM(CRC32(CONCAT_WS('|'," + row +
                            "))),0) FROM " + engine::mysqlName(table) + condition;
    const std::vector<std::string> values = client.firstRow(sql);
    if (values.size() != 2)
        throw std::runtime_error("unexpected answer to: " + sql);
    return {std::stoll(values[0]), values[1]};
}

}  // namespace

Fingerprint fingerprint(BenchClient& client, const TableShape& shape, const std::string& table,
                        int64_t upToId) {
    return fingerprintWhere(client, shape, table,
                            " WHERE " + engine::mysqlName("ID") + " <= " + std::to_string(upToId));
}

Fingerprint fingerprint(BenchClient& client, const TableShape& shape, const std::string& table) {
    return fingerprintWhere(client, shape, table, "");
}

}  // namespace qm::bench
