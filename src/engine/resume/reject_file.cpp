/*
 * Keeps the refused rows of one table in a text file, along with their count and whether the first
 * line is written. Before copying, the file is either discarded or cut down to the rows that stay,
 * which also sets that state; rows are then appended one at a time. A mutex guards the file and
 * the state, so ranges may add rows side by side.
 */
#include "engine/resume/reject_file.h"

#include <fstream>
#include <system_error>

#include "db/mysql/mysql_escape.h"
#include "platform/error.h"
#include "platform/system_text.h"

namespace qm::engine {

namespace {

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace

void RejectFile::discard() {
    const std::lock_guard lock(mutex_);
    // symlink_status does not follow a link, so a link under this name is removed itself and its
    // target stays.
    std::error_code ec;
    // Only a file of an earlier run: whatever else stands under the name stays, and the
    // check for writing then says so.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, ec)) ||
        std::filesystem::is_symlink(std::filesystem::symlink_status(path_, ec)))
        std::filesystem::remove(path_, ec);
    rows_ = 0;
    headed_ = false;
}

// `keep` is called with the mutex held, so it must not call back into this object.
void RejectFile::keepOnly(const std::function<bool(const std::string& sourceRow)>& keep) {
    const std::lock_guard lock(mutex_);
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        rows_ = 0;
        headed_ = false;
        return;
    }
    const std::vector<std::string> lines = readLines(path_);
    std::string text;
    long long rows = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && !keep(lines[i].substr(0, lines[i].find('\t'))))
            continue;
        text += lines[i] + "\n";
        rows += i > 0 ? 1 : 0;
    }
    // Opening truncates the file, so all its lines were read beforehand.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out)
        throw Error("The reject file " + platform::utf8Of(path_) + " cannot be written");
    rows_ = rows;
    // An empty file has no heading, so the next add() writes one.
    headed_ = !lines.empty();
}

void RejectFile::checkWritable() const {
    const std::lock_guard lock(mutex_);
    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec);
    {
        // Append mode leaves the rows already there untouched, but creates a missing file. The
        // block closes the stream before that file is removed again, as some systems do not remove
        // an open file.
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        if (!out) {
            throw Error("The reject file " + platform::utf8Of(path_) +
                        " cannot be written: no row of the table is set aside, none is copied");
        }
    }
    if (!existed)
        std::filesystem::remove(path_, ec);
}

void RejectFile::add(const std::string& sourceRow, const std::vector<std::string>& columns,
                     const std::vector<db::Value>& values, const std::string& message) {
    // The line is built before the lock is taken, so ranges wait for each other only while
    // writing. `values` must follow the order of `columns`, or the heading names the wrong fields.
    std::string line = sourceRow;
    for (const db::Value& v : values) {
        line += '\t';
        db::mysql::appendLoadField(line, v);
    }
    line += '\t';
    db::mysql::appendLoadField(line, db::Value::text(message));
    line += '\n';
    const std::lock_guard lock(mutex_);
    if (!headed_) {
        std::string head = "source_row";
        for (const std::string& c : columns) {
            head += '\t';
            db::mysql::appendLoadField(head, db::Value::text(c));
        }
        // The heading goes out in the same write as the first row.
        line = head + "\tmessage\n" + line;
    }
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << line;
    out.flush();
    if (!out)
        throw Error("The reject file " + platform::utf8Of(path_) + " cannot be written");
    // Set only after the flush succeeded: a failed write is not counted, and a heading that failed
    // is tried again with the next row.
    headed_ = true;
    ++rows_;
}

// Needs no lock, since path_ is set on construction and not changed afterwards.
std::string RejectFile::name() const {
    return platform::utf8Of(path_.filename());
}

long long RejectFile::rows() const {
    const std::lock_guard lock(mutex_);
    return rows_;
}

}  // namespace qm::engine
