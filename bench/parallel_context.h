// What every part of the parallel benchmark works with: the options, the server and the
// benchmark's own connection to it, and the steps each part repeats (dropping and making
// tables, letting the server settle, running the program, checking a copy).
#pragma once

#include <cstdint>
#include <string>

#include "bench/batch_run.h"
#include "bench/bench_client.h"
#include "bench/parallel_options.h"
#include "bench/server_settings.h"
#include "bench/table_fingerprint.h"
#include "bench/table_shape.h"

namespace qm::bench {

class ParallelContext {
public:
    // Connects to the server of the options' server.env.
    explicit ParallelContext(const ParallelOptions& o);

    const ParallelOptions& options() const { return o_; }
    const ServerSettings& server() const { return server_; }
    BenchClient& client() { return client_; }

    std::string serverVersion();
    void drop(const std::string& table);
    // Drops `table` and creates it empty with the columns the conversion gives `shape`, and
    // with PRIMARY KEY (`primaryKey`) when one is named.
    void recreate(const TableShape& shape, const std::string& table,
                  const std::string& primaryKey = {});
    // Waits until the server has written its changed pages (letServerSettle).
    void settle();
    // Runs the program on the settings file NAME.qmset in the work folder.
    BatchMeasurement runProgram(const std::string& name, const BatchSettings& settings, int jobs,
                                int64_t rows);
    // A copy must hold every row, with the values `expected` stands for (the yardstick's
    // `yardstick`): a run that copied nothing, or copied wrongly, must not print a speed.
    void checkCopy(const TableShape& shape, const std::string& table, const Fingerprint& expected,
                   const std::string& yardstick);
    // The table's only index must be its primary key, on the shape's key.
    void checkOnlyPrimaryKey(const TableShape& shape, const std::string& table);

private:
    const ParallelOptions& o_;
    ServerSettings server_;
    BenchClient client_;
};

// A line on standard error saying what the benchmark is doing.
void progress(const std::string& text);

// What a program line says after its figures: the tables it cut ("cut: BENCH 2", or
// `uncut`), and that its peak memory is not shown when the benchmark's own hid it.
std::string programNote(const BatchMeasurement& b, const std::string& uncut);

// "quillmere-batch --jobs 4"; "quillmere-batch, 1 job" (no --jobs is passed for one).
std::string jobsMethod(int jobs);

}  // namespace qm::bench
