// Where the rows of a LOAD DATA file (tsv_file.h) are, so that a stream can send some of
// them from the one file. Only every `step`-th row's place is kept: a file of millions of
// rows costs the benchmark a few kilobytes, not megabytes that the program's children would
// inherit at their fork and count as their own peak memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qm::bench {

// Bytes [begin, end) of a file in LOAD DATA's format: whole lines.
struct RowSlice {
    std::filesystem::path file;
    uint64_t begin = 0;
    uint64_t end = 0;
};

class TsvRowIndex {
public:
    // Reads the file through once. A line feed inside a value is written escaped, so every
    // line feed the file holds ends a row; a last line without one is a row too.
    // std::runtime_error when the file cannot be read.
    explicit TsvRowIndex(std::filesystem::path file, int64_t step = 4096);
    int64_t rows() const { return rows_; }
    // Rows `first` to `last` (1 <= first <= last <= rows()), found by reading the file from
    // the nearest kept place; std::out_of_range for rows the file does not hold.
    RowSlice slice(int64_t first, int64_t last) const;

private:
    // Where row `row` begins (rows() + 1: the end of the file).
    uint64_t rowStart(int64_t row) const;

    std::filesystem::path file_;
    int64_t step_;
    std::vector<uint64_t> marks_;  // where rows 1, 1 + step, 1 + 2 step, ... begin
    int64_t rows_ = 0;
    uint64_t size_ = 0;
};

}  // namespace qm::bench
