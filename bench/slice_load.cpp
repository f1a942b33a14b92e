/*
 * Sends one byte range of a row file through LOAD DATA LOCAL INFILE by putting four callbacks in
 * place of the client library's own file reading. loadSlice fills a SliceReader and SliceHandler
 * registers it on the connection; while the statement runs, the library opens the range, reads
 * until it is told 0 bytes, and closes it, asking for the error text if a step failed. The
 * warnings and the row count are checked after the statement.
 */
#include "bench/slice_load.h"

#include <errmsg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/sql_text.h"

namespace qm::bench {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The handler's state for one statement, owned by loadSlice: the library only borrows it.
struct SliceReader {
    const RowSlice* slice = nullptr;
    std::unique_ptr<std::FILE, FileCloser> file;
    // Bytes of the slice not handed over yet. This count, not the end of the file, ends the data,
    // since other rows may follow the slice.
    uint64_t left = 0;
    std::string error;
};

// The file name the library passes is ignored: path and range come from the slice behind userdata.
// A nonzero return means failure.
int sliceInit(void** state, const char*, void* userdata) {
    // The state is set before the open is tried, so that sliceError can find the reader and its
    // message when the open or the seek fails.
    auto* reader = static_cast<SliceReader*>(userdata);
    *state = reader;
    const RowSlice& slice = *reader->slice;
    reader->file.reset(std::fopen(slice.file.c_str(), "rb"));
    if (!reader->file ||
        ::fseeko(reader->file.get(), static_cast<off_t>(slice.begin), SEEK_SET) != 0) {
        reader->error = "cannot read " + slice.file.string() + ": " + std::strerror(errno);
        return 1;
    }
    reader->left = slice.end - slice.begin;
    return 0;
}

int sliceRead(void* state, char* buffer, unsigned int size) {
    auto* reader = static_cast<SliceReader*>(state);
    // A slice of bytes 100 to 5000 has 4900 left: with a 4096-byte buffer the calls return 4096,
    // then 804, then 0, which tells the library that the data is complete.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, reader->left));
    if (wanted == 0)
        return 0;
    const size_t n = std::fread(buffer, 1, wanted, reader->file.get());
    if (n != wanted) {
        // A file shorter than its slice would load fewer rows; the row count would tell, but
        // the reason is clearer here.
        reader->error = "cannot read " + reader->slice->file.string() + " to its byte " +
                        std::to_string(reader->slice->end);
        return -1;
    }
    reader->left -= n;
    return static_cast<int>(n);
}

void sliceEnd(void* state) {
    if (auto* reader = static_cast<SliceReader*>(state))
        reader->file.reset();
}

int sliceError(void* state, char* message, unsigned int size) {
    const auto* reader = static_cast<const SliceReader*>(state);
    const std::string text = reader != nullptr ? reader->error : "no LOCAL file";
    std::snprintf(message, size, "%s", text.c_str());
    return CR_UNKNOWN_ERROR;
}

// The library's own handler again when the statement is done, however it ends.
class SliceHandler {
public:
    SliceHandler(MYSQL* mysql, SliceReader& reader) : mysql_(mysql) {
        mysql_set_local_infile_handler(mysql, sliceInit, sliceRead, sliceEnd, sliceError, &reader);
    }
    ~SliceHandler() { mysql_set_local_infile_default(mysql_); }
    SliceHandler(const SliceHandler&) = delete;
    SliceHandler& operator=(const SliceHandler&) = delete;

private:
    MYSQL* mysql_;
};

}  // namespace

void loadSlice(BenchClient& client, const TableShape& shape, const RowSlice& slice,
               const std::string& table, int64_t expectedRows) {
    if (slice.end < slice.begin)
        throw std::invalid_argument("a slice ends before it begins");
    const std::string sql = "LOAD DATA LOCAL INFILE " + client.literal(slice.file.string()) +
                            " INTO TABLE " + engine::mysqlName(table) + " CHARACTER SET utf8mb4 (" +
                            mysqlColumnList(shape) + ")";
    SliceReader reader;
    reader.slice = &slice;
    {
        // The handler is declared after the reader and in a block of its own, so the connection
        // drops its pointer to the reader before the reader is destroyed, also when exec throws.
        const SliceHandler handler(client.handle(), reader);
        client.exec(sql);
    }
    const unsigned long long loaded = client.affectedRows();
    if (client.warningCount() != 0)
        throw std::runtime_error("LOAD DATA into " + table + " gave warnings:\n" +
                                 client.warnings());
    if (loaded != static_cast<unsigned long long>(expectedRows)) {
        throw std::runtime_error("LOAD DATA loaded " + std::to_string(loaded) + " rows into " +
                                 table + ", not " + std::to_string(expectedRows));
    }
}

}  // namespace qm::bench
