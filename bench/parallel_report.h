// The parallel benchmark's result tables: one section per scenario, its first line the
// yardstick the other lines are compared with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/measurement.h"

namespace qm::bench {

struct ReportLine {
    std::string method;
    std::optional<Measurement> run;  // none: not measured, `note` says why
    long peakRssKb = 0;              // 0: not a process of its own
    std::string note;                // after the figures, or in their place
};

struct ReportSection {
    std::string title;
    std::vector<ReportLine> lines;  // the first is the yardstick
    std::vector<std::string> notes;
};

// A line's speed against the yardstick's: time(yardstick) / time(line) for the same rows.
std::optional<double> speedRatio(const ReportLine& line, const ReportLine& yardstick);

void printSection(const ReportSection& section);

// The end of a measured line: peak memory, the client's and the server's processor time,
// the note, and the line break.
void printLineEnd(const ReportLine& line, const Measurement& m);

// The runs of one method over the repeats: the run of the median time stands for them,
// with the highest peak memory of all, and its note says every run's time.
class RepeatedRuns {
public:
    // `note` goes with the run: the line shows the median run's.
    void add(const Measurement& m, long peakRssKb = 0, std::string note = {});
    // The program refused to run this way: nothing to measure.
    void refuse() { refused_ = true; }
    bool refused() const { return refused_; }
    // Which of the runs, in the order they were added, is the median.
    size_t medianIndex() const;
    ReportLine line(std::string method) const;

private:
    std::vector<Measurement> runs_;
    std::vector<std::string> notes_;
    long peakRssKb_ = 0;
    bool refused_ = false;
};

// 1234567 as "1 234 567".
std::string withThousands(int64_t n);
// `value` with `decimals` decimals.
std::string fixed(double value, int decimals);

}  // namespace qm::bench
