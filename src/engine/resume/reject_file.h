// The rows of one table that were set aside (max_rejects=N), in a file that LOAD DATA
// INFILE reads back.
//
// The first line names the fields; then one line a row: the source row it was ("1234",
// the row's place in the table's read, or "3:1234" for a row of the table's range 3), the
// row's values in the target's columns, and the server's message. Fields are separated
// by a tab and lines end with a line feed; NULL is \N, and a tab, line feed, NUL or
// backslash inside a value is escaped with a backslash: LOAD DATA's default format, in
// UTF-8. So, after the cause is mended:
//
//   LOAD DATA LOCAL INFILE 'night.EMP.rejects' INTO TABLE EMP CHARACTER SET utf8mb4
//     IGNORE 1 LINES (@source_row, ID, NAME, SALARY, @message);
//
// Each row is written and flushed as it is set aside, so a run that dies keeps what it
// got. Rows of several ranges may arrive at once: adding is safe from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "db/value.h"

namespace qm::engine {

class RejectFile {
public:
    explicit RejectFile(std::filesystem::path path) : path_(std::move(path)) {}

    // A table copied afresh: a file of an earlier run is removed.
    void discard();
    // A table taken up again: the file keeps only the rows whose source row `keep` accepts
    // (the rows of the parts that stay), and counts them.
    void keepOnly(const std::function<bool(const std::string& sourceRow)>& keep);

    // qm::Error, before any row is copied, when the file could not be written: a row set
    // aside must never be lost between the table and its file.
    void checkWritable() const;

    // qm::Error when the file cannot be written.
    void add(const std::string& sourceRow, const std::vector<std::string>& columns,
             const std::vector<db::Value>& values, const std::string& message);

    const std::filesystem::path& path() const { return path_; }
    // The file's name without its folder, for the log.
    std::string name() const;
    long long rows() const;

private:
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    long long rows_ = 0;
    bool headed_ = false;  // the file exists with its first line
};

}  // namespace qm::engine
