// The parallel benchmark's three cases, measured on one server: four tables at once, one
// big table in ranges, and a table with five indexes built after its rows or kept up to
// date while they arrive.
#pragma once

#include <cstdint>
#include <string>

#include "bench/batch_run.h"
#include "bench/bench_client.h"
#include "bench/parallel_options.h"
#include "bench/parallel_report.h"
#include "bench/server_settings.h"
#include "bench/table_fingerprint.h"
#include "bench/table_shape.h"

namespace qm::bench {

class ParallelCases {
public:
    // Connects to the server of the options' server.env.
    explicit ParallelCases(const ParallelOptions& o);

    // Each case measured, checked and its tables dropped; the lines of its report.
    ReportSection fourTables();
    ReportSection oneTable();
    ReportSection sales();
    std::string serverVersion();

private:
    void drop(const std::string& table);
    void recreate(const TableShape& shape, const std::string& table);
    void settle();
    void createIndexes(const TableShape& shape, const std::string& table, IndexBuild how);
    void checkIndexes(const TableShape& shape, const std::string& table);
    void checkCopy(const TableShape& shape, const std::string& table, const Fingerprint& expected,
                   const std::string& yardstick);
    // Runs the program on the settings file NAME.qmset in the work folder.
    BatchMeasurement runProgram(const std::string& name, const BatchSettings& settings, int jobs,
                                int64_t rows);

    const ParallelOptions& o_;
    ServerSettings server_;
    BenchClient client_;
};

}  // namespace qm::bench
