// The parallel benchmark's result tables: one section per scenario, its first line the
// yardstick the other lines are compared with.
#pragma once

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

}  // namespace qm::bench
