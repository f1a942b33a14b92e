// What parallel_bench is asked to measure: its command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qm::bench {

// How the yardstick builds the sales table's indexes after its rows: one CREATE INDEX each,
// the statements the program issues, or all of them in one ALTER TABLE.
enum class IndexBuild { OneStatementEach, OneAlterTable };

struct ParallelOptions {
    std::filesystem::path serverEnv;
    std::filesystem::path program;
    std::filesystem::path work;
    int64_t rows = 1'000'000;          // each of the four tables
    std::optional<int64_t> bigRows;    // none: 4 x rows
    std::optional<int64_t> salesRows;  // none: rows
    std::vector<int> jobs = {1, 2, 4};
    std::vector<int> splitJobs = {1, 2};
    std::optional<int64_t> splitRows;  // none: 200 000, at most half the big table
    int64_t repeat = 1;
    std::set<std::string> parts = {"four", "one", "sales"};
    IndexBuild indexBuild = IndexBuild::OneStatementEach;
    bool keepTables = false;
};

// The options of the command line; std::invalid_argument saying what is wrong.
ParallelOptions parseParallelOptions(int argc, char** argv);

// The usage text, one option a line.
const char* parallelUsage();

}  // namespace qm::bench
