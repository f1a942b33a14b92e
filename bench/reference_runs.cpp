/*
 * Times two ways of filling a table over the benchmark's connection, a bulk load and one INSERT
 * per row, and clears the server's backlog of changed pages. Both runs hand their SQL to
 * measureInto together with the server's process id, and set the row count once it returns. The
 * settling changes global server settings for a while, so it belongs between two measurements and
 * not inside one.
 */
#include "bench/reference_runs.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/sql_text.h"

namespace qm::bench {

namespace {

void appendHex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Read as unsigned char so that bytes from 0x80 up still give an index of 0 to 15: 0xAF gives
    // kDigits[10] and kDigits[15], "AF".
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
}

}  // namespace

Measurement measureLoadData(BenchClient& client, const TableShape& shape,
                            const std::filesystem::path& tsv, const std::string& table,
                            int64_t expectedRows) {
    const std::string sql = "LOAD DATA LOCAL INFILE " + client.literal(tsv.string()) +
                            " INTO TABLE " + engine::mysqlName(table) + " CHARACTER SET utf8mb4 (" +
                            mysqlColumnList(shape) + ")";
    Measurement m;
    measureInto(m, client.serverPid(), [&] { client.exec(sql); });
    // Taken right after the load, before the warnings are asked for, so that the count is still
    // that of the LOAD DATA.
    const unsigned long long loaded = client.affectedRows();
    if (client.warningCount() != 0)
        throw std::runtime_error("LOAD DATA gave warnings:\n" + client.warnings());
    if (loaded != static_cast<unsigned long long>(expectedRows)) {
        throw std::runtime_error("LOAD DATA loaded " + std::to_string(loaded) + " rows, not " +
                                 std::to_string(expectedRows));
    }
    m.rows = expectedRows;
    return m;
}

Measurement measurePerRowInsert(BenchClient& client, const TableShape& shape,
                                const std::string& table, int64_t rows) {
    constexpr int64_t kRowsPerTransaction = 5000;
    const std::string head =
        "INSERT INTO " + engine::mysqlName(table) + " (" + mysqlColumnList(shape) + ") VALUES (";
    std::string sql;
    RowFields row;
    Measurement m;
    measureInto(m, client.serverPid(), [&] {
        client.exec("START TRANSACTION");
        for (int64_t id = 1; id <= rows; ++id) {
            shape.makeRow(id, row);
            sql.assign(head);
            // Counts the bytes of the values, not of the SQL text: a 3-byte BLOB counts 3 although
            // its literal takes 9 characters, and NULL counts nothing.
            for (const std::optional<std::string>& field : row)
                m.bytes += field ? static_cast<int64_t>(field->size()) : 0;
            for (size_t i = 0; i < row.size(); ++i) {
                if (i > 0)
                    sql.push_back(',');
                if (!row[i]) {
                    sql += "NULL";
                } else if (isBinary(shape.columns[i])) {
                    sql += "X'";
                    appendHex(sql, *row[i]);
                    sql.push_back('\'');
                } else {
                    sql.push_back('\'');
                    client.appendEscaped(sql, *row[i]);
                    sql.push_back('\'');
                }
            }
            sql.push_back(')');
            client.exec(sql);
            // The last row leaves its commit to the one after the loop, so no empty transaction is
            // opened: 10 000 rows commit after 5 000 and at the end.
            if (id % kRowsPerTransaction == 0 && id < rows) {
                client.exec("COMMIT");
                client.exec("START TRANSACTION");
            }
        }
        client.exec("COMMIT");
    });
    m.rows = rows;
    return m;
}

void letServerSettle(BenchClient& client, double maxSeconds) {
    const std::vector<std::string> before = client.firstRow(
        "SELECT @@GLOBAL.innodb_max_dirty_pages_pct, @@GLOBAL.innodb_io_capacity, "
        "@@GLOBAL.innodb_io_capacity_max");
    auto restore = [&] {
        client.exec("SET GLOBAL innodb_max_dirty_pages_pct = " + before[0]);
        client.exec("SET GLOBAL innodb_io_capacity = " + before[1]);
        client.exec("SET GLOBAL innodb_io_capacity_max = " + before[2]);
    };
    try {
        // Asks the page cleaner to write everything now rather than when it gets round to it,
        // and as fast as the disk takes it: at the default capacity (200 pages a second) the
        // pages of two million rows took a minute. The measurements run with the server's own
        // settings again.
        client.exec("SET GLOBAL innodb_io_capacity_max = 100000");
        // Raised after its maximum and, in restore(), lowered before it, since InnoDB keeps
        // innodb_io_capacity at or below innodb_io_capacity_max.
        client.exec("SET GLOBAL innodb_io_capacity = 100000");
        client.exec("SET GLOBAL innodb_max_dirty_pages_pct = 0");
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> dirty =
                client.firstRow("SHOW GLOBAL STATUS LIKE 'Innodb_buffer_pool_pages_dirty'");
            // The row is name and value, so the count is the second field; a reply without it ends
            // the wait too.
            if (dirty.size() < 2 || dirty[1] == "0")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } catch (...) {
        // Global settings outlive this connection, so they are put back on failure as well.
        restore();
        throw;
    }
    restore();
}

}  // namespace qm::bench
