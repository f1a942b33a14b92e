// How a conversion run ended, for its caller to act on: the window's last page, the batch
// runner's exit status. The log holds the same facts in words.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::engine {

enum class TableResult { Converted, Failed, NotBegun };

struct TableOutcome {
    std::string oracleName;
    TableResult result = TableResult::NotBegun;
    long long rows = 0;      // the rows the run stored in the table
    long long setAside = 0;  // refused rows set aside in the table's reject file
};

struct RunOutcome {
    enum class End {
        Completed,       // every table was taken; the closing lines are written
        Stopped,         // a confirmed Stop left tables not begun; no closing lines
        Interrupted,     // asked to end: the tables not begun are counted as failed
        ConnectionLost,  // the MySQL server went away: the same
    };
    End end = End::Completed;
    // The planned tables in plan order, then the missing ones (failed).
    std::vector<TableOutcome> tables;
    // The message of the first failure the run met (in the order the tables ended).
    std::optional<std::string> firstFailure;

    int failedTables() const {
        int n = 0;
        for (const TableOutcome& t : tables)
            n += t.result != TableResult::Converted ? 1 : 0;
        return n;
    }
    int total() const { return static_cast<int>(tables.size()); }
    long long rowsSetAside() const {
        long long n = 0;
        for (const TableOutcome& t : tables)
            n += t.setAside;
        return n;
    }
    bool clean() const { return end != End::Stopped && failedTables() == 0 && total() > 0; }
};

}  // namespace qm::engine
