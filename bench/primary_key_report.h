// The report of the primary-key part: per table, the key made before the rows against the
// key added after them, for LOAD DATA and for the program, with the machine's cores beside
// every figure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/parallel_report.h"

namespace qm::bench {

struct KeyLine {
    ReportLine line;  // the median run; its note lists every run
    // The rows, then the ALTER TABLE that adds the key: the median run's seconds of each;
    // none for a method without an ALTER TABLE.
    std::optional<std::pair<double, double>> parts;
};

// Which line's time goes over which: {1, 0} is time(lines[1]) / time(lines[0]).
struct KeyComparison {
    size_t line = 0;
    size_t against = 0;
};

struct KeyTable {
    std::string title;
    std::vector<KeyLine> lines;  // the first is (a): the key in CREATE TABLE, LOAD DATA
    std::vector<KeyComparison> comparisons;
};

struct KeySection {
    std::string title;
    unsigned cores = 0;  // nproc of the machine the figures come from
    std::vector<KeyTable> tables;
    std::vector<std::string> notes;
};

// time(line) / time(other) for the same rows: above 1, `line` is the slower.
std::optional<double> timeRatio(const ReportLine& line, const ReportLine& other);

// "(b)/(a) 1.42: (b) takes 42 % longer than (a)": one text per comparison of the table.
std::vector<std::string> keyVerdicts(const KeyTable& table);

void printKeySection(const KeySection& section);

}  // namespace qm::bench
