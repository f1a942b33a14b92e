/*
 * Finds the byte range of a run of rows without keeping each row's place. The constructor reads
 * the file once, counting rows and marking the start of every step_-th one. slice then asks
 * rowStart for two places, and each call jumps to the nearest mark before its row and reads on
 * from there. The file must not change between the two.
 */
#include "bench/tsv_row_index.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace qm::bench {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::filesystem::path& file) {
    File in(std::fopen(file.c_str(), "rb"));
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return in;
}

}  // namespace

TsvRowIndex::TsvRowIndex(std::filesystem::path file, int64_t step)
    : file_(std::move(file)), step_(step) {
    if (step_ < 1)
        throw std::invalid_argument("the step between kept rows must be 1 or more");
    const File in = openForReading(file_);
    std::vector<char> buffer(1 << 20);
    bool lineOpen = false;  // bytes since the last line feed
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        for (size_t i = 0; i < n; ++i) {
            if (!lineOpen) {
                // rows_ still counts the rows before this one, so a step of 3 marks rows 1, 4 and
                // 7.
                if (rows_ % step_ == 0)
                    marks_.push_back(size_ + i);
                ++rows_;
                lineOpen = true;
            }
            if (buffer[i] == '\n')
                lineOpen = false;
        }
        size_ += n;
        // A short read means end of file or an error; ferror tells them apart after the loop.
        if (n < buffer.size())
            break;
    }
    if (std::ferror(in.get()))
        throw std::runtime_error("cannot read " + file_.string());
}

uint64_t TsvRowIndex::rowStart(int64_t row) const {
    // No mark need exist for the row after the last, and the file's size also fits a last line
    // without a line feed.
    if (row == rows_ + 1)
        return size_;
    // With a step of 3, row 8 gives mark 2, which is row 7, and one line feed to skip.
    const size_t mark = static_cast<size_t>((row - 1) / step_);
    int64_t skip = (row - 1) % step_;
    uint64_t at = marks_[mark];
    if (skip == 0)
        return at;
    const File in = openForReading(file_);
    if (::fseeko(in.get(), static_cast<off_t>(at), SEEK_SET) != 0)
        throw std::runtime_error("cannot read " + file_.string());
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n == 0)
            throw std::runtime_error(file_.string() + " changed while it was read");
        for (size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n' && --skip == 0)
                return at + i + 1;
        }
        at += n;
    }
}

RowSlice TsvRowIndex::slice(int64_t first, int64_t last) const {
    if (first < 1 || last < first || last > rows_)
        throw std::out_of_range("rows " + std::to_string(first) + " to " + std::to_string(last) +
                                " of " + file_.string() + ", which holds " + std::to_string(rows_));
    // The end is exclusive, so it is the start of the row after the last.
    return {file_, rowStart(first), rowStart(last + 1)};
}

}  // namespace qm::bench
