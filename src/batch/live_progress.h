// The live line of quillmere-batch in a terminal: the table in progress, its rows so far,
// rows per second and, when the source keeps a row count, a percentage and the time left.
//
// It is drawn on standard error only, over itself ("\r" and erase to the end of the
// line), and erased before the run log prints its next lines, so that the log on standard
// output and in the file never holds it. It reads the progress lines the run writes
// ("Insert table T n Rows ", "Verify table T n Rows ") and adds nothing to them; with
// several jobs, the run's line of the tables under way ("Running 2 tables: ...") as it is.
// Each drawing is cut to the terminal's width as it is then (terminal_cut.h), so that the
// line never wraps onto a second row, which the next drawing could not erase.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace qm::batch {

class LiveProgress {
public:
    using Clock = std::chrono::steady_clock;
    // The source's row count of a table, if it keeps one.
    using Estimate = std::function<std::optional<long long>(const std::string& table)>;

    // The terminal's width in columns now; 0 when it is not known (the line is then not
    // cut).
    using Columns = std::function<int()>;

    LiveProgress(std::ostream& err, Estimate estimate, Columns columns = {});

    // The run's last log line as it stands now; draws the live line when it is a progress
    // line, at most a few times a second.
    void update(const std::string& lastLine, Clock::time_point now = Clock::now());
    // Erases the live line, if one is drawn.
    void clear();

    // The text of the live line (without the drawing codes).
    static std::string text(const std::string& action, const std::string& table, long long rows,
                            double seconds, std::optional<long long> estimate);

private:
    void draw(const std::string& line);

    std::ostream& err_;
    Estimate estimate_;
    Columns columns_;
    std::string key_;  // action and table of the line being followed
    std::string table_;
    std::optional<long long> tableEstimate_;
    Clock::time_point started_{};
    Clock::time_point drawn_{};
    bool shown_ = false;
};

}  // namespace qm::batch
