// parallel_bench: quillmere-batch copying tables at widths k = 1, 2, 4, 8 (jobs) against k
// LOAD DATA LOCAL streams at once of the same rows; k streams into one table, with and
// without its key, which tells how many writers one table takes; and a table with five
// indexes built after its rows against the same table filled with its indexes in place;
// and, when asked for, a primary key made before the rows against one added after them.
// One run, one server. See bench/README.md.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bench/machine_state.h"
#include "bench/parallel_context.h"
#include "bench/parallel_options.h"
#include "bench/parallel_report.h"
#include "bench/primary_key_case.h"
#include "bench/sales_case.h"
#include "bench/width_cases.h"
#include "bench/width_report.h"
#include "bench/writers_case.h"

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

std::string listed(const std::vector<int>& widths) {
    std::string text;
    for (int width : widths) {
        if (!text.empty())
            text.push_back(',');
        text += std::to_string(width);
    }
    return text;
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

    // k jobs need k server threads and the program's own share besides: a width above the
    // machine's cores measures the machine, not the program.
    const unsigned cores = usableProcessors();
    std::vector<int> widths;
    std::vector<int> leftOut;
    for (int width : o.widths)
        (static_cast<unsigned>(width) <= cores ? widths : leftOut).push_back(width);
    const bool widthParts = o.parts.contains("equal") || o.parts.contains("uneven") ||
                            o.parts.contains("big") || o.parts.contains("writers");
    if (widthParts && widths.empty())
        throw std::runtime_error("every width (" + listed(o.widths) + ") is above the " +
                                 std::to_string(cores) + " cores of this machine (nproc)");
    if (widthParts && !leftOut.empty())
        progress("width " + listed(leftOut) + " left out: above the " + std::to_string(cores) +
                 " cores (nproc)");

    ParallelContext context(o);
    const std::string loadAtStart = loadAverage();
    const std::string startedAt = utcNow();
    std::vector<std::variant<WidthSection, ReportSection, KeySection>> sections;
    if (o.parts.contains("equal"))
        sections.emplace_back(measureWidths(context, equalTables(o.rows), widths, cores));
    if (o.parts.contains("uneven"))
        sections.emplace_back(measureWidths(context, unevenTables(o.smallRows), widths, cores));
    if (o.parts.contains("big"))
        sections.emplace_back(measureWidths(context, bigTable(o.bigRows), widths, cores));
    if (o.parts.contains("writers"))
        sections.emplace_back(measureWriters(context, widths, cores));
    if (o.parts.contains("sales"))
        sections.emplace_back(measureSales(context));
    if (o.parts.contains("primary-key"))
        sections.emplace_back(measurePrimaryKey(context, cores));
    const std::string loadAtEnd = loadAverage();

    std::printf(
        "\nParallel copy, %s to %s: %u cores (nproc), MariaDB %s, load average (1 min) %s at "
        "start, %s at end; median of %lld run%s\nprogram: %s\n",
        startedAt.c_str(), utcNow().c_str(), cores, context.serverVersion().c_str(),
        loadAtStart.c_str(), loadAtEnd.c_str(), static_cast<long long>(o.repeat),
        o.repeat == 1 ? "" : "s", o.program.c_str());
    if (widthParts && !leftOut.empty())
        std::printf("width %s left out: above the %u cores of this machine (nproc)\n",
                    listed(leftOut).c_str(), cores);
    for (const auto& section : sections) {
        if (const auto* widthSection = std::get_if<WidthSection>(&section)) {
            printWidthSection(*widthSection);
        } else if (const auto* keySection = std::get_if<KeySection>(&section)) {
            printKeySection(*keySection);
        } else {
            printSection(std::get<ReportSection>(section));
        }
    }
    std::printf(
        "\nChecked: every copy holds its rows with the yardstick tables' values; the "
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
