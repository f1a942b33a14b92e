/*
 * Holds one MySQL connection and drives the repeated steps through it: a table is dropped and
 * created, the batch program is measured against the same server settings, and the result is read
 * back and compared. The checks return nothing when they pass and throw std::runtime_error when
 * they do not, so a failure ends the caller's flow unless it is caught. The functions after the
 * class turn a measurement into report wording.
 */
#include "bench/parallel_context.h"

#include <cstdio>
#include <stdexcept>

#include "bench/reference_runs.h"
#include "engine/sql_text.h"

namespace qm::bench {

// Keeps a reference to the options, so they must outlive this object. server_ has to stay declared
// before client_, which is built from it.
ParallelContext::ParallelContext(const ParallelOptions& o)
    : o_(o), server_(readServerSettings(o.serverEnv)), client_(server_, true) {}

std::string ParallelContext::serverVersion() {
    return client_.firstRow("SELECT VERSION()")[0];
}

void ParallelContext::drop(const std::string& table) {
    // IF EXISTS lets recreate() call this for a table that was never made.
    client_.exec("DROP TABLE IF EXISTS " + engine::mysqlName(table));
}

void ParallelContext::recreate(const TableShape& shape, const std::string& table,
                               const std::string& primaryKey) {
    drop(table);
    client_.exec(createTableSql(shape, table, primaryKey));
}

void ParallelContext::settle() {
    letServerSettle(client_);
}

BatchMeasurement ParallelContext::runProgram(const std::string& name, const BatchSettings& settings,
                                             int jobs, int64_t rows) {
    return measureBatch(o_.program, o_.work / (name + ".qmset"), server_, settings, jobs, rows);
}

void ParallelContext::checkCopy(const TableShape& shape, const std::string& table,
                                const Fingerprint& expected, const std::string& yardstick) {
    const Fingerprint copied = fingerprint(client_, shape, table);
    // The row count is compared first because its message can give both numbers; differing values
    // can only be reported by naming the yardstick.
    if (copied.rows != expected.rows)
        throw std::runtime_error(table + " holds " + std::to_string(copied.rows) + " rows, not " +
                                 std::to_string(expected.rows));
    if (copied != expected)
        throw std::runtime_error(table + " holds other values than " + yardstick);
}

void ParallelContext::checkOnlyPrimaryKey(const TableShape& shape, const std::string& table) {
    // Lists one INDEX(COLUMN) entry per indexed column, so a second index or a second key column
    // makes the text differ from "PRIMARY(ID)". GROUP_CONCAT over no rows is NULL, which IFNULL
    // turns into an empty string for the comparison.
    const std::string found =
        client_
            .firstRow(
                "SELECT IFNULL(GROUP_CONCAT(CONCAT(INDEX_NAME,'(',COLUMN_NAME,')') ORDER BY "
                "INDEX_NAME, SEQ_IN_INDEX SEPARATOR ' '),'') FROM information_schema.STATISTICS "
                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
                client_.literal(table))
            .at(0);
    const std::string expected = "PRIMARY(" + shape.key + ")";
    if (found != expected)
        throw std::runtime_error(table + " has the indexes \"" + found + "\", not \"" + expected +
                                 "\"");
}

void progress(const std::string& text) {
    std::fprintf(stderr, "parallel_bench: %s\n", text.c_str());
}

std::string programNote(const BatchMeasurement& b, const std::string& uncut) {
    std::string note = b.cut.empty() ? uncut : "cut: " + b.cut;
    if (b.peakRssKb == 0)
        note += "; peak RSS hidden by the benchmark's own " + std::to_string(b.forkRssKb / 1024) +
                " MB at the fork";
    return note;
}

std::string jobsMethod(int jobs) {
    return jobs == 1 ? "quillmere-batch, 1 job" : "quillmere-batch --jobs " + std::to_string(jobs);
}

}  // namespace qm::bench
