/*
 * Reduces repeated measurements to report lines and prints them as aligned columns on standard
 * output. RepeatedRuns collects the runs of one method, its line() picks the median run, and
 * printSection() sets each line's time against that of the section's first line. A line without a
 * run shows its note where the figures would be.
 */
#include "bench/parallel_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace qm::bench {

// Above 1 means faster than the yardstick: 4 s against its 10 s gives 2.5. There is no ratio when
// either was not run, when the line's time is not positive, or when the row counts differ, since
// times for different work do not compare.
std::optional<double> speedRatio(const ReportLine& line, const ReportLine& yardstick) {
    if (!line.run || !yardstick.run || line.run->seconds <= 0 ||
        line.run->rows != yardstick.run->rows)
        return std::nullopt;
    return yardstick.run->seconds / line.run->seconds;
}

void printSection(const ReportSection& section) {
    std::printf("\n%s\n", section.title.c_str());
    std::printf("  %-50s %9s %11s %9s %10s %10s %10s\n", "method", "seconds", "rows/s", "ratio",
                "peak RSS", "client CPU", "server CPU");
    for (const ReportLine& line : section.lines) {
        std::printf("  %-50s", line.method.c_str());
        if (!line.run) {
            std::printf(" %s\n", line.note.c_str());
            continue;
        }
        const Measurement& m = *line.run;
        std::printf(" %9.2f %11.0f", m.seconds, m.rowsPerSecond());
        // front() exists here because the loop is already on a line. A measured yardstick with a
        // positive time is compared with itself and shows 1.00.
        if (const std::optional<double> ratio = speedRatio(line, section.lines.front())) {
            std::printf(" %9.2f", *ratio);
        } else {
            std::printf(" %9s", "-");
        }
        printLineEnd(line, m);
    }
    for (const std::string& note : section.notes)
        std::printf("  %s\n", note.c_str());
}

void printLineEnd(const ReportLine& line, const Measurement& m) {
    // The number widths leave room for the unit: 7 characters and " MB" fill the heading's 10, as
    // do 9 and "s" below. Change them together.
    if (line.peakRssKb > 0) {
        std::printf(" %7.1f MB", static_cast<double>(line.peakRssKb) / 1024.0);
    } else {
        std::printf(" %10s", "-");
    }
    std::printf(" %9.2fs", m.cpu.client);
    // A negative server time stands for no figure, while 0 is printed as a measured time.
    if (m.cpu.server >= 0) {
        std::printf(" %9.2fs", m.cpu.server);
    } else {
        std::printf(" %10s", "-");
    }
    if (!line.note.empty())
        std::printf("  %s", line.note.c_str());
    std::printf("\n");
}

// runs_ and notes_ grow together, so one index finds a run and its note.
void RepeatedRuns::add(const Measurement& m, long peakRssKb, std::string note) {
    runs_.push_back(m);
    notes_.push_back(std::move(note));
    peakRssKb_ = std::max(peakRssKb_, peakRssKb);
}

// Sorts indexes, not runs, so the result still fits notes_. Times 3, 1, 2 give the order 1, 2, 0
// and the result 2. With an even count the slower of the middle two is taken. At least one run is
// needed, which line() checks first.
size_t RepeatedRuns::medianIndex() const {
    std::vector<size_t> order(runs_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return runs_[a].seconds < runs_[b].seconds; });
    return order[order.size() / 2];
}

ReportLine RepeatedRuns::line(std::string method) const {
    ReportLine line{std::move(method), std::nullopt, peakRssKb_, {}};
    // A refusal wins even if runs were added.
    if (refused_) {
        line.note = "not measured: this quillmere-batch refuses --jobs";
    } else if (runs_.empty()) {
        line.note = "not measured";
    } else {
        line.run = runs_[medianIndex()];
        line.note = notes_[medianIndex()];
        // The median hides how far the runs lay apart, which tells how far to trust it.
        if (runs_.size() > 1) {
            std::vector<double> seconds;
            for (const Measurement& m : runs_)
                seconds.push_back(m.seconds);
            std::sort(seconds.begin(), seconds.end());
            std::string spread = "runs";
            for (double s : seconds) {
                spread.push_back(' ');
                spread += fixed(s, 2);
            }
            if (!line.note.empty())
                line.note += "; ";
            line.note += spread + " s";
        }
    }
    return line;
}

std::string withThousands(int64_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where a multiple of three digits is left: for 1234567 before index 1
        // (six left) and index 4 (three left). The test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text.push_back(' ');
        text.push_back(digits[i]);
    }
    return text;
}

std::string fixed(double value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace qm::bench
