#include "bench/tsv_file.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qm::bench {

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

void appendTsvRow(std::string& out, const BenchRow& row) {
    out += std::to_string(row.id);
    out.push_back('\t');
    appendTsvField(out, row.name);
    out.push_back('\t');
    appendTsvField(out, row.amount);
    out.push_back('\t');
    appendTsvField(out, row.created);
    out.push_back('\t');
    appendTsvField(out, row.note);
    out.push_back('\t');
    if (row.optional) {
        appendTsvField(out, *row.optional);
    } else {
        out += "\\N";
    }
    out.push_back('\n');
}

void writeTsvFile(const std::filesystem::path& file, int64_t rows) {
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    constexpr size_t kChunk = 1 << 20;
    std::string buffer;
    buffer.reserve(kChunk + 4096);
    auto flush = [&] {
        if (std::fwrite(buffer.data(), 1, buffer.size(), out.get()) != buffer.size())
            throw std::runtime_error("cannot write " + file.string() + " (disk full?)");
        buffer.clear();
    };
    BenchRow row;
    for (int64_t id = 1; id <= rows; ++id) {
        makeRow(id, row);
        appendTsvRow(buffer, row);
        if (buffer.size() >= kChunk)
            flush();
    }
    flush();
    if (std::fclose(out.release()) != 0)
        throw std::runtime_error("cannot write " + file.string() + " (disk full?)");
}

}  // namespace qm::bench
