#include "batch/live_progress.h"

#include <cstdio>
#include <limits>
#include <ostream>

#include "batch/terminal_cut.h"

namespace qm::batch {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(250);

// "Insert table T 1234 Rows " -> action, table, rows; false for any other line.
bool parse(const std::string& line, std::string& action, std::string& table, long long& rows) {
    for (const char* a : {"Insert", "Verify"}) {
        const std::string head = std::string(a) + " table ";
        if (!line.starts_with(head) || !line.ends_with(" Rows "))
            continue;
        // The 6 is the length of " Rows ". "Insert table T 1234 Rows " leaves "T 1234", which is
        // split at the last blank so that a table name with blanks stays whole.
        const std::string middle = line.substr(head.size(), line.size() - head.size() - 6);
        const size_t blank = middle.rfind(' ');
        if (blank == std::string::npos)
            return false;
        const std::string count = middle.substr(blank + 1);
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
            return false;
        action = a;
        table = middle.substr(0, blank);
        rows = std::stoll(count);
        return true;
    }
    return false;
}

std::string grouped(long long n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t left = digits.size() - i;
        // A blank goes before each group of three counted from the right: 1234567 becomes "1 234
        // 567". The test for '-' keeps -123 from becoming "- 123".
        if (i > 0 && left % 3 == 0 && digits[i - 1] != '-')
            out += ' ';
        out += digits[i];
    }
    return out;
}

std::string duration(double seconds) {
    // Rounded before the unit is chosen, so 59.6 seconds reads "1 min 00 s" and not "60 s".
    const long long s = static_cast<long long>(seconds + 0.5);
    char buffer[32];
    if (s < 60)
        std::snprintf(buffer, sizeof buffer, "%lld s", s);
    else if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%lld min %02lld s", s / 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld h %02lld min", s / 3600, (s % 3600) / 60);
    return buffer;
}

}  // namespace

LiveProgress::LiveProgress(std::ostream& err, Estimate estimate, Columns columns)
    : err_(err), estimate_(std::move(estimate)), columns_(std::move(columns)) {}

void LiveProgress::draw(const std::string& line) {
    const int columns = columns_ ? columns_() : 0;
    // The last column stays free: a terminal that wraps as soon as it is written to (not
    // only at the next character) would move the cursor to the row below. Of unknown
    // width, the line is still cleaned of control characters.
    err_ << "\r\033[K"
         << cutToColumns(line, columns > 0 ? columns - 1 : std::numeric_limits<int>::max())
         << std::flush;
    shown_ = true;
}

std::string LiveProgress::text(const std::string& action, const std::string& table, long long rows,
                               double seconds, std::optional<long long> estimate) {
    std::string out = action + " table " + table + ": " + grouped(rows) + " rows";
    if (seconds >= 1) {
        const double rate = static_cast<double>(rows) / seconds;
        out += ", " + grouped(static_cast<long long>(rate)) + " rows/s";
        // An estimate already passed says nothing about the time left, so it is dropped. 5000 rows
        // in 10 s with an estimate of 20000 give 500 rows/s, 25% and 30 s left.
        if (estimate && *estimate > 0 && rows <= *estimate) {
            const long long percent = rows * 100 / *estimate;
            out += ", " + std::to_string(percent) + "% of about " + grouped(*estimate);
            if (rate > 0)
                out += ", " + duration(static_cast<double>(*estimate - rows) / rate) + " left";
        }
    }
    return out;
}

void LiveProgress::update(const std::string& lastLine, Clock::time_point now) {
    std::string action, table;
    long long rows = 0;
    if (lastLine.starts_with("Running ")) {
        // Several jobs: the run's own line names the tables under way and their rows.
        key_ = "Running";
        table_.clear();
        if (shown_ && now - drawn_ < kRedraw)
            return;
        drawn_ = now;
        draw(lastLine);
        return;
    }
    if (!parse(lastLine, action, table, rows))
        return;
    const std::string key = action + " " + table;
    if (key != key_) {
        key_ = key;
        started_ = now;
        drawn_ = {};
        // The source is asked while rows are copied; the verification that follows reads
        // the source on a thread of its own, and keeps the figure of the copy.
        if (table != table_) {
            table_ = table;
            tableEstimate_.reset();
            if (action == "Insert" && estimate_) {
                try {
                    tableEstimate_ = estimate_(table);
                } catch (...) {
                    tableEstimate_.reset();  // progress is no reason to fail a run
                }
            }
        }
    }
    if (shown_ && now - drawn_ < kRedraw)
        return;
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    draw(text(action, table, rows, seconds, tableEstimate_));
}

void LiveProgress::clear() {
    if (!shown_)
        return;
    err_ << "\r\033[K" << std::flush;
    // The table and its start time are kept, so the next progress line is drawn at once and its
    // rate goes on from the same start.
    shown_ = false;
}

}  // namespace qm::batch
