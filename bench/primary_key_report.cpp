/*
 * Compares the measured times of a table's methods, puts the comparisons into words and prints the
 * whole section to standard output. printKeySection writes each table's lines, then its verdicts,
 * and the section's notes last. The /(a) column and keyVerdicts both go through timeRatio, so the
 * same rule decides in both places whether two lines can be compared.
 */
#include "bench/primary_key_report.h"

#include <cmath>
#include <cstdio>

namespace qm::bench {

std::optional<double> timeRatio(const ReportLine& line, const ReportLine& other) {
    // Times for different row counts are not comparable: 3.0 s for 999 rows against 2.0 s for 1000
    // gives no ratio. A zero time in `other` is refused before it can divide.
    if (!line.run || !other.run || other.run->seconds <= 0 || line.run->rows != other.run->rows)
        return std::nullopt;
    return line.run->seconds / other.run->seconds;
}

namespace {

// The label in front of a method's text: "(b)" of "(b) LOAD DATA ...".
std::string labelOf(const std::string& method) {
    // A method text without a closing parenthesis serves whole as its own label.
    const size_t end = method.find(')');
    return end == std::string::npos ? method : method.substr(0, end + 1);
}

void printSeconds(const std::optional<double>& seconds) {
    if (seconds) {
        std::printf(" %8.2f", *seconds);
    } else {
        std::printf(" %8s", "-");
    }
}

}  // namespace

std::vector<std::string> keyVerdicts(const KeyTable& table) {
    std::vector<std::string> verdicts;
    for (const KeyComparison& comparison : table.comparisons) {
        // at() throws std::out_of_range when a comparison names a line the table does not have.
        const ReportLine& line = table.lines.at(comparison.line).line;
        const ReportLine& other = table.lines.at(comparison.against).line;
        const std::string label = labelOf(line.method);
        const std::string against = labelOf(other.method);
        const std::optional<double> ratio = timeRatio(line, other);
        // A missing ratio still yields a text, which keeps one verdict per comparison.
        if (!ratio) {
            verdicts.push_back(label + "/" + against + " -: not measured");
            continue;
        }
        // Taken from the unrounded ratio: 3.0 over 2.0 is 1.5, hence 50 % longer; 3.0 over 4.0 is
        // 0.75, hence 25 % less.
        const long percent = std::lround(std::fabs(*ratio - 1) * 100);
        std::string text = label + "/" + against + " " + fixed(*ratio, 2) + ": ";
        // Tested before the direction, so 2.001 over 2.0, which rounds to 0 percent, reads as
        // equally fast and not as 0 % longer.
        if (percent == 0) {
            text += "as fast as " + against;
        } else if (*ratio > 1) {
            text += label + " takes " + std::to_string(percent) + " % longer than " + against;
        } else {
            text += label + " takes " + std::to_string(percent) + " % less time than " + against;
        }
        verdicts.push_back(text);
    }
    return verdicts;
}

void printKeySection(const KeySection& section) {
    std::printf("\n%s\n", section.title.c_str());
    for (const KeyTable& table : section.tables) {
        std::printf("\n%s\n", table.title.c_str());
        std::printf("  %5s  %-62s %8s %8s %8s %7s %10s %10s %10s\n", "cores", "method", "seconds",
                    "load s", "ALTER s", "/(a)", "peak RSS", "client CPU", "server CPU");
        for (const KeyLine& key : table.lines) {
            const ReportLine& line = key.line;
            std::printf("  %5u  %-62s", section.cores, line.method.c_str());
            // Without a run the note takes the place of the figures, and the code below may then
            // rely on line.run.
            if (!line.run) {
                std::printf(" %s\n", line.note.c_str());
                continue;
            }
            printSeconds(line.run->seconds);
            printSeconds(key.parts ? std::optional<double>(key.parts->first) : std::nullopt);
            printSeconds(key.parts ? std::optional<double>(key.parts->second) : std::nullopt);
            // The base is the table's first line, so (a) is set against itself and shows 1.00 when
            // its time is above zero.
            if (const std::optional<double> ratio = timeRatio(line, table.lines.front().line)) {
                std::printf(" %7.2f", *ratio);
            } else {
                std::printf(" %7s", "-");
            }
            printLineEnd(line, *line.run);
        }
        for (const std::string& verdict : keyVerdicts(table))
            std::printf("  %5u  %s\n", section.cores, verdict.c_str());
    }
    for (const std::string& note : section.notes)
        std::printf("  %s\n", note.c_str());
}

}  // namespace qm::bench
