/*
 * Turns generated rows into an escaped, tab-separated file. Both writeTsvFile overloads hand
 * writeRows a function from position to row id, and it makes each row, counts its value bytes and
 * appends it through appendTsvRow to a buffer that is written out in chunks. A failed open, write
 * or close ends in an exception.
 */
#include "bench/tsv_file.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qm::bench {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the rows `idAt` gives for the positions 0 to `rows` - 1.
template <typename IdAt>
int64_t writeRows(const std::filesystem::path& file, const TableShape& shape, int64_t rows,
                  IdAt idAt) {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    constexpr size_t kChunk = 1 << 20;
    std::string buffer;
    // The extra room lets a row run a little past the chunk size without a new allocation; a
    // longer row makes the buffer grow, and clear() keeps that capacity.
    buffer.reserve(kChunk + 4096);
    auto flush = [&] {
        if (std::fwrite(buffer.data(), 1, buffer.size(), out.get()) != buffer.size())
            throw std::runtime_error("cannot write " + file.string() + " (disk full?)");
        buffer.clear();
    };
    RowFields row;
    int64_t valueBytes = 0;
    for (int64_t position = 0; position < rows; ++position) {
        shape.makeRow(idAt(position), row);
        for (const std::optional<std::string>& field : row)
            valueBytes += field ? static_cast<int64_t>(field->size()) : 0;
        appendTsvRow(buffer, row);
        if (buffer.size() >= kChunk)
            flush();
    }
    // Writes the rows left since the last full chunk; with none left it writes zero bytes, which
    // passes the check.
    flush();
    // Closing can still fail while the C library writes out its own buffer, so the result is
    // checked. release() comes first so that the unique_ptr doesn't close the file a second time.
    if (std::fclose(out.release()) != 0)
        throw std::runtime_error("cannot write " + file.string() + " (disk full?)");
    return valueBytes;
}

}  // namespace

void appendTsvField(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out.push_back(c);
        }
    }
}

void appendTsvRow(std::string& out, const RowFields& row) {
    bool first = true;
    for (const std::optional<std::string>& field : row) {
        if (!first)
            out.push_back('\t');
        first = false;
        if (field) {
            appendTsvField(out, *field);
        } else {
            // Written past appendTsvField, which would double the backslash. A value that is
            // itself a backslash and N comes out with two backslashes, so it stays apart from
            // NULL.
            out += "\\N";
        }
    }
    out.push_back('\n');
}

int64_t writeTsvFile(const std::filesystem::path& file, const TableShape& shape, int64_t rows) {
    return writeRows(file, shape, rows, [](int64_t position) { return position + 1; });
}

int64_t writeTsvFile(const std::filesystem::path& file, const TableShape& shape,
                     std::span<const int64_t> ids) {
    return writeRows(file, shape, static_cast<int64_t>(ids.size()),
                     [ids](int64_t position) { return ids[static_cast<size_t>(position)]; });
}

}  // namespace qm::bench
