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

// The parts of a run, as --only names them, and those a run without --only measures.
inline const std::set<std::string> kParallelParts = {"equal",   "uneven", "big",
                                                     "writers", "sales",  "primary-key"};
inline const std::set<std::string> kDefaultParallelParts = {"equal", "uneven", "big", "writers",
                                                            "sales"};
// Those a run with --keys and without --only measures: the parts the keys change.
inline const std::set<std::string> kKeyedParallelParts = {"equal", "uneven", "big"};

// One table of the primary-key part: the rows of `shape` ("typical", or "sales" in its keyed
// form), in key order or shuffled, as --key-cases names them ("typical-shuffled:1000000").
struct KeyCase {
    std::string shape;
    int64_t rows = 0;
    bool shuffled = false;

    friend bool operator==(const KeyCase&, const KeyCase&) = default;
};

struct ParallelOptions {
    std::filesystem::path serverEnv;
    std::filesystem::path program;
    std::filesystem::path work;
    int64_t rows = 250'000;              // each of the eight equal tables
    int64_t smallRows = 125'000;         // each small table of the uneven eight; the big one 8x
    int64_t bigRows = 2'000'000;         // the one big table alone
    std::optional<int64_t> writersRows;  // the one table of the writers part; none: bigRows
    int64_t salesRows = 1'000'000;
    std::vector<int> widths = {1, 2, 4, 8};  // rising, each once
    std::optional<int64_t> splitRows;        // the program's split_rows in the three cases
    // The three cases with keys: each source table declares its primary key ID, the program
    // keeps keys and constraints (constraints=1, so it creates each table with that key
    // before the rows), and each yardstick table has PRIMARY KEY (ID) before its rows. The
    // other parts are as without it.
    bool keys = false;
    int64_t repeat = 1;
    std::set<std::string> parts = kDefaultParallelParts;
    IndexBuild indexBuild = IndexBuild::OneStatementEach;
    std::vector<KeyCase> keyCases = {{"sales", 1'000'000, false},
                                     {"typical", 1'000'000, false},
                                     {"typical", 1'000'000, true},
                                     {"typical", 3'000'000, false},
                                     {"typical", 3'000'000, true}};
    bool keyProgram = true;  // the primary-key part runs the program too
    bool keepTables = false;
};

// The options of the command line; std::invalid_argument saying what is wrong.
ParallelOptions parseParallelOptions(int argc, char** argv);

// The usage text, one option a line.
const char* parallelUsage();

}  // namespace qm::bench
