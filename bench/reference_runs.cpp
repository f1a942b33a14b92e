#include "bench/reference_runs.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "bench/bench_table.h"
#include "engine/sql_text.h"

namespace qm::bench {

Measurement measureLoadData(BenchClient& client, const std::filesystem::path& tsv,
                            const std::string& table, int64_t expectedRows) {
    const std::string sql = "LOAD DATA LOCAL INFILE " + client.literal(tsv.string()) +
                            " INTO TABLE " + engine::mysqlName(table) + " CHARACTER SET utf8mb4 (" +
                            mysqlColumnList() + ")";
    Measurement m;
    measureInto(m, client.serverPid(), [&] { client.exec(sql); });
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

Measurement measurePerRowInsert(BenchClient& client, const std::string& table, int64_t rows) {
    constexpr int64_t kRowsPerTransaction = 5000;
    const std::string head =
        "INSERT INTO " + engine::mysqlName(table) + " (" + mysqlColumnList() + ") VALUES (";
    std::string sql;
    BenchRow row;
    auto quoted = [&](const std::string& text) {
        sql.push_back('\'');
        client.appendEscaped(sql, text);
        sql.push_back('\'');
    };
    Measurement m;
    measureInto(m, client.serverPid(), [&] {
        client.exec("START TRANSACTION");
        for (int64_t id = 1; id <= rows; ++id) {
            makeRow(id, row);
            sql.assign(head);
            sql += std::to_string(row.id);
            sql.push_back(',');
            quoted(row.name);
            sql.push_back(',');
            quoted(row.amount);
            sql.push_back(',');
            quoted(row.created);
            sql.push_back(',');
            quoted(row.note);
            sql.push_back(',');
            if (row.optional) {
                quoted(*row.optional);
            } else {
                sql += "NULL";
            }
            sql.push_back(')');
            client.exec(sql);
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
    const std::string before = client.firstRow("SELECT @@GLOBAL.innodb_max_dirty_pages_pct")[0];
    // Asks the page cleaner to write everything now rather than when it gets round to it.
    client.exec("SET GLOBAL innodb_max_dirty_pages_pct = 0");
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> dirty =
            client.firstRow("SHOW GLOBAL STATUS LIKE 'Innodb_buffer_pool_pages_dirty'");
        if (dirty.size() < 2 || dirty[1] == "0")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    client.exec("SET GLOBAL innodb_max_dirty_pages_pct = " + before);
}

}  // namespace qm::bench
