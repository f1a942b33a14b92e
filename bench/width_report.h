// The table of a parallel case measured at several widths k (jobs, streams): one line per
// width and method, with the machine's cores beside every figure, each line's rows per
// second against the yardstick of the same width (k LOAD DATA streams) and against the
// same method at width 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/parallel_report.h"

namespace qm::bench {

struct WidthRow {
    int width = 1;
    std::vector<ReportLine> lines;  // one per method, in the section's order
};

struct WidthSection {
    std::string title;
    unsigned cores = 0;  // nproc of the machine the figures come from
    // Per method: which method of the same row its "/ streams" ratio is taken against.
    std::vector<std::optional<size_t>> against;
    std::vector<WidthRow> rows;  // by rising width
    std::vector<std::string> notes;
};

// The ratio of a method's line at `row` to its "against" method (or to itself at width 1,
// `toWidthOne`): time(other) / time(line), none when either is not measured.
std::optional<double> widthRatio(const WidthSection& section, size_t row, size_t method,
                                 bool toWidthOne);

void printWidthSection(const WidthSection& section);

}  // namespace qm::bench
