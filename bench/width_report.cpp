/*
 * Turns a measured section into a printed table, one line per width and method. The printer asks
 * for two ratios for each line that has a run, against the yardstick of the same row and against
 * the same method at width 1, and works them out while printing, so nothing is stored back into
 * the section.
 */
#include "bench/width_report.h"

#include <cstdio>

namespace qm::bench {

std::optional<double> widthRatio(const WidthSection& section, size_t row, size_t method,
                                 bool toWidthOne) {
    const ReportLine& line = section.rows.at(row).lines.at(method);
    if (toWidthOne) {
        // Width 1 is looked up by its value, not its position, so the rows may start elsewhere;
        // without such a row there is no ratio. The row of width 1 is compared with itself.
        for (const WidthRow& other : section.rows) {
            if (other.width == 1)
                return speedRatio(line, other.lines.at(method));
        }
        return std::nullopt;
    }
    const std::optional<size_t> against = section.against.at(method);
    if (!against)
        return std::nullopt;
    return speedRatio(line, section.rows.at(row).lines.at(*against));
}

namespace {

void printRatio(std::optional<double> ratio) {
    if (ratio) {
        std::printf(" %9.2f", *ratio);
    } else {
        // Padded to the same ten characters as a number, so the columns after it stay aligned.
        std::printf(" %9s", "-");
    }
}

}  // namespace

void printWidthSection(const WidthSection& section) {
    std::printf("\n%s\n", section.title.c_str());
    std::printf("  %2s %5s  %-48s %8s %10s %9s %9s %10s %10s %10s\n", "k", "cores", "method",
                "seconds", "rows/s", "/streams", "/k=1", "peak RSS", "client CPU", "server CPU");
    for (size_t r = 0; r < section.rows.size(); ++r) {
        const WidthRow& row = section.rows[r];
        for (size_t m = 0; m < row.lines.size(); ++m) {
            const ReportLine& line = row.lines[m];
            std::printf("  %2d %5u  %-48s", row.width, section.cores, line.method.c_str());
            // A line without a run shows its note in place of the figures; leaving here also keeps
            // the dereference below valid.
            if (!line.run) {
                std::printf(" %s\n", line.note.c_str());
                continue;
            }
            const Measurement& run = *line.run;
            std::printf(" %8.2f %10.0f", run.seconds, run.rowsPerSecond());
            printRatio(widthRatio(section, r, m, false));
            printRatio(widthRatio(section, r, m, true));
            printLineEnd(line, run);
        }
    }
    for (const std::string& note : section.notes)
        std::printf("  %s\n", note.c_str());
}

}  // namespace qm::bench
