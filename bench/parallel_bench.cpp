// parallel_bench: quillmere-batch copying several tables at once and one big table in
// ranges, each against LOAD DATA LOCAL INFILE of the same rows, and a table with five
// indexes built after its rows against the same table filled with its indexes in place.
// One run, one server. See bench/README.md.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/machine_state.h"
#include "bench/parallel_cases.h"
#include "bench/parallel_options.h"
#include "bench/parallel_report.h"

namespace {

using namespace qm::bench;
namespace fs = std::filesystem;

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &utc);
    return buffer;
}

int run(const ParallelOptions& o) {
    if (!fs::is_regular_file(o.program))
        throw std::runtime_error("no program at " + o.program.string());
    fs::create_directories(o.work);
    // The program keeps its wizard settings and run state there, not in the user's own.
    fs::create_directories(o.work / "config");
    fs::create_directories(o.work / "data");
    ::setenv("XDG_CONFIG_HOME", (o.work / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (o.work / "data").c_str(), 1);

    ParallelCases bench(o);
    const std::string loadAtStart = loadAverage();
    std::vector<ReportSection> sections;
    if (o.parts.contains("four"))
        sections.push_back(bench.fourTables());
    if (o.parts.contains("one"))
        sections.push_back(bench.oneTable());
    if (o.parts.contains("sales"))
        sections.push_back(bench.sales());
    const std::string loadAtEnd = loadAverage();

    std::printf(
        "\nParallel copy, %s: %u cores (nproc), MariaDB %s, load average (1 min) %s at "
        "start, %s at end; median of %lld run%s\n",
        utcNow().c_str(), usableProcessors(), bench.serverVersion().c_str(), loadAtStart.c_str(),
        loadAtEnd.c_str(), static_cast<long long>(o.repeat), o.repeat == 1 ? "" : "s");
    for (const ReportSection& section : sections)
        printSection(section);
    std::printf(
        "\nChecked: every copy holds its rows with the yardstick table's values; the "
        "indexes are there.\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(parallelUsage(), stdout);
            return 0;
        }
    }
    ParallelOptions options;
    try {
        options = parseParallelOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "parallel_bench: %s\n%s", e.what(), parallelUsage());
        return 2;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parallel_bench: FAILED: %s\n", e.what());
        return 1;
    }
}
