// copy_bench: CopyRows against LOAD DATA LOCAL INFILE and against one INSERT per row, on
// the same rows, in one run against one server. See bench/README.md.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bench_client.h"
#include "bench/copy_rows_run.h"
#include "bench/machine_state.h"
#include "bench/reference_runs.h"
#include "bench/removed_at_end.h"
#include "bench/sample_source_file.h"
#include "bench/server_settings.h"
#include "bench/stored_rows.h"
#include "bench/table_fingerprint.h"
#include "bench/tsv_file.h"
#include "engine/sql_text.h"

namespace {

using namespace qm::bench;
namespace fs = std::filesystem;

// main prints this after the message when the options are wrong. The defaults named here repeat
// those of Options and must be changed together with them.
constexpr const char* kUsage =
    "usage: copy_bench --source FILE --server-env FILE [--per-row ROWS] [--tsv FILE]\n"
    "                  [--repeat N] [--keep-tables]\n"
    "  --source FILE      sample source written by make_source (its table tells the shape)\n"
    "  --server-env FILE  server.env of scripts/mysql-server.sh\n"
    "  --per-row ROWS     rows for the one-INSERT-per-row method (default 200000, 0 skips)\n"
    "  --tsv FILE         where to write the LOAD DATA file (default: next to the source)\n"
    "  --repeat N         CopyRows and LOAD DATA N times each, alternating (default 3);\n"
    "                     the ratio reported is the median of the N pairs\n"
    "  --keep-tables      leave the three target tables in the database\n";

struct Options {
    fs::path source;
    fs::path serverEnv;
    fs::path tsv;
    int64_t perRowRows = 200000;
    int64_t repeat = 3;
    bool keepTables = false;
};

// Accepts the text only if from_chars consumes all of it: "12x" stops at the x and is refused, as
// are an empty text, a negative number and one too large for int64_t. Zero is accepted, which
// --per-row needs.
int64_t wholeNumber(std::string_view text, std::string_view option) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0)
        throw std::invalid_argument(std::string(option) + " needs a whole number, not '" +
                                    std::string(text) + "'");
    return v;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves `i` onto it, so the loop's own ++i then steps past it.
        // With "--repeat 5 --keep-tables", `i` goes from --repeat to 5 here, and the loop
        // continues at --keep-tables. `arg` still names the option for error messages.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--source") {
            o.source = value();
        } else if (arg == "--server-env") {
            o.serverEnv = value();
        } else if (arg == "--per-row") {
            o.perRowRows = wholeNumber(value(), arg);
        } else if (arg == "--tsv") {
            o.tsv = value();
        } else if (arg == "--repeat") {
            // At least one pair must run, because median and the choice of the reported pair need
            // a non-empty list. "--repeat 0" therefore means 1.
            o.repeat = std::max<int64_t>(1, wholeNumber(value(), arg));
        } else if (arg == "--keep-tables") {
            o.keepTables = true;
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    if (o.source.empty() || o.serverEnv.empty())
        throw std::invalid_argument("--source and --server-env are required");
    // Only the extension is exchanged: data/big.db gives data/big.tsv.
    if (o.tsv.empty())
        o.tsv = fs::path(o.source).replace_extension(".tsv");
    return o;
}

// The three target tables, named after the source table.
struct Targets {
    // A source table ORDERS gives ORDERS_COPYROWS, ORDERS_LOADDATA and ORDERS_PERROW. Tables of
    // these names already in the database are dropped when a run begins.
    std::string copyRows;
    std::string loadData;
    std::string perRow;

    explicit Targets(const TableShape& shape)
        : copyRows(shape.sourceTable + "_COPYROWS"),
          loadData(shape.sourceTable + "_LOADDATA"),
          perRow(shape.sourceTable + "_PERROW") {}
    std::vector<std::string> all() const { return {copyRows, loadData, perRow}; }
};

// Drops first, so a table left by an earlier run or by the previous pair neither blocks the
// creation nor adds its rows to the new count.
void recreateTable(BenchClient& client, const TableShape& shape, const std::string& table) {
    client.exec("DROP TABLE IF EXISTS " + qm::engine::mysqlName(table));
    client.exec(createTableSql(shape, table));
}

// Returns an element of the list, never an average: for an even count it is the upper of the two
// middle values, so 0.9 and 1.1 give 1.1. run() relies on this when it searches for the pair that
// has the median ratio. The list must not be empty; it is taken by value so that sorting leaves
// the caller's order alone.
template <typename T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void dropTables(BenchClient& client, const Targets& targets) {
    for (const std::string& table : targets.all())
        client.exec("DROP TABLE IF EXISTS " + qm::engine::mysqlName(table));
}

// Every method must have written every row, and the same values, and those values must be
// the source's: a run that copied nothing, or copied wrongly, must not print a speed.
void checkTargets(BenchClient& client, const TableShape& shape, const Targets& t, int64_t rows,
                  int64_t perRowRows) {
    // The row counts are compared before the values, so that a short table is reported as such and
    // not as a difference in values.
    const Fingerprint copied = fingerprint(client, shape, t.copyRows, rows);
    const Fingerprint loaded = fingerprint(client, shape, t.loadData, rows);
    const std::string total = " of " + std::to_string(rows);
    if (copied.rows != rows)
        throw std::runtime_error(t.copyRows + " holds " + std::to_string(copied.rows) + " rows" +
                                 total);
    if (loaded.rows != rows)
        throw std::runtime_error(t.loadData + " holds " + std::to_string(loaded.rows) + " rows" +
                                 total);
    if (copied != loaded)
        throw std::runtime_error(t.copyRows + " and " + t.loadData +
                                 " hold the same number of rows but different values");
    // Equal fingerprints only show that the two methods agree with each other. Reading sample rows
    // back ties the copied table to the source, and through the equality above the loaded one too.
    checkStoredRows(client, shape, t.copyRows, sampleIds(rows));
    if (perRowRows == 0)
        return;
    // The per-row table may hold fewer rows than the source, so its count is compared with
    // perRowRows and its values with a second fingerprint of the copied table, taken for
    // perRowRows instead of all rows.
    const Fingerprint inserted = fingerprint(client, shape, t.perRow, rows);
    if (inserted.rows != perRowRows)
        throw std::runtime_error(t.perRow + " holds " + std::to_string(inserted.rows) +
                                 " rows of " + std::to_string(perRowRows));
    if (inserted != fingerprint(client, shape, t.copyRows, perRowRows))
        throw std::runtime_error(t.perRow + " holds other values than " + t.copyRows);
}

void printHeader() {
    std::printf("  %-22s %10s %9s %9s %10s %8s %11s %11s\n", "method", "rows", "MB", "seconds",
                "rows/s", "MB/s", "client CPU", "server CPU");
}

// Megabytes are millions of bytes here. A negative server time means there is no figure, and a
// dash takes its place; it is 11 wide to match the 10 digits and the "s" of the other case.
void printLine(const char* method, const Measurement& m) {
    std::printf("  %-22s %10lld %9.1f %9.2f %10.0f %8.1f %10.2fs", method,
                static_cast<long long>(m.rows), static_cast<double>(m.bytes) / 1e6, m.seconds,
                m.rowsPerSecond(), m.megabytesPerSecond(), m.cpu.client);
    if (m.cpu.server >= 0) {
        std::printf(" %10.2fs\n", m.cpu.server);
    } else {
        std::printf(" %11s\n", "-");
    }
}

// Above 1 means that `a` is the faster: 100000 rows/s against 50000 gives 2. A `b` without speed
// gives 0 instead of a division by zero.
double ratio(const Measurement& a, const Measurement& b) {
    return b.rowsPerSecond() > 0 ? a.rowsPerSecond() / b.rowsPerSecond() : 0;
}

// Goes to standard error, so that standard output holds only the report and its SUMMARY line.
void progress(const char* text) {
    std::fprintf(stderr, "copy_bench: %s\n", text);
}

// Carries out the whole benchmark in a fixed order: create the tables, write the TSV file, time
// the pairs, verify, time the single INSERTs, check, drop, print. Results are printed last, so an
// exception from any earlier step leaves no figures on standard output.
int run(const Options& o) {
    const SampleSource source = readSampleSource(o.source);
    // A reference into `source`, which therefore has to live as long as the shape is used, here to
    // the end of the function.
    const TableShape& shape = *source.shape;
    const int64_t rows = source.rows;
    if (rows < 1)
        throw std::runtime_error(o.source.string() + " holds no rows to copy");
    // Capped at what the source holds: the default 200000 with a source of 50000 rows becomes
    // 50000. The check and the SUMMARY line use this value, not the one from the options.
    const int64_t perRowRows = std::min(o.perRowRows, rows);
    const ServerSettings server = readServerSettings(o.serverEnv);
    const Targets targets(shape);

    BenchClient client(server, true);
    for (const std::string& table : targets.all())
        recreateTable(client, shape, table);
    const std::string loadAtStart = loadAverage();

    progress("writing the LOAD DATA file ...");
    // Created before the file is written, so it is already in place if writeTsvFile throws
    // halfway.
    const RemovedAtEnd tsvFile(o.tsv);
    const int64_t bytes = writeTsvFile(o.tsv, shape, rows);

    // Alternating pairs, so that a busy moment of the machine weighs on both methods.
    std::vector<CopyRowsMeasurement> copies;
    std::vector<Measurement> loads;
    std::vector<double> ratios;
    for (int64_t k = 0; k < o.repeat; ++k) {
        // The first pair uses the tables created above. Later pairs need empty ones, or the rows
        // of the pair before would still be there. After the loop the tables hold the last pair's
        // rows, which the verification and the checks then read.
        if (k > 0) {
            recreateTable(client, shape, targets.copyRows);
            recreateTable(client, shape, targets.loadData);
        }
        letServerSettle(client);
        progress("CopyRows ...");
        copies.push_back(
            measureCopyRows(o.source, shape.sourceTable, server, targets.copyRows, rows));
        // The measuring child sends back no byte count. Both methods get the size of the same
        // values from the TSV file, so their MB/s differ only by time.
        copies.back().run.bytes = bytes;
        letServerSettle(client);
        progress("LOAD DATA LOCAL INFILE ...");
        loads.push_back(measureLoadData(client, shape, o.tsv, targets.loadData, rows));
        loads.back().bytes = bytes;
        ratios.push_back(ratio(copies.back().run, loads.back()));
    }
    // With ratios 0.91, 1.10 and 0.97 the sorted middle is 0.97, found at index 2, so the third
    // pair is shown. Since median returns one of the elements, the search finds an exact match;
    // for equal ratios it takes the first.
    const double medianRatio = median(ratios);
    // The pair whose ratio is the median stands for the run in the table below.
    const size_t pick =
        static_cast<size_t>(std::find(ratios.begin(), ratios.end(), medianRatio) - ratios.begin());
    // A copy, because its peak is then raised to the highest of all runs. The times and the
    // starting memory remain those of the chosen pair.
    CopyRowsMeasurement copy = copies[pick];
    const Measurement load = loads[pick];
    for (const CopyRowsMeasurement& c : copies)
        copy.peakRssKb = std::max(copy.peakRssKb, c.peakRssKb);

    // The last copy, verified against its source: both read in one pass each.
    letServerSettle(client);
    progress("verifying the copied table ...");
    const CopyRowsMeasurement verify =
        measureVerify(o.source, shape.sourceTable, server, targets.copyRows, rows);

    // Stays empty when --per-row is 0. The table then has no such line, and SUMMARY prints zeros
    // for its speeds and its ratio.
    std::optional<Measurement> perRow;
    if (perRowRows > 0) {
        letServerSettle(client);
        progress("one INSERT per row ...");
        perRow = measurePerRowInsert(client, shape, targets.perRow, perRowRows);
    }

    const std::string loadAtEnd = loadAverage();
    progress("checking the tables ...");
    // Must come before the drop, as it reads the tables. When it throws, the drop is skipped and
    // the tables remain in the database for inspection.
    checkTargets(client, shape, targets, rows, perRowRows);
    if (!o.keepTables)
        dropTables(client, targets);

    std::printf("Shape %s (%s, %zu columns), rows: %lld, %.1f MB of values, source %s\n",
                shape.name.c_str(), shape.sourceTable.c_str(), shape.columns.size(),
                static_cast<long long>(rows), static_cast<double>(bytes) / 1e6, o.source.c_str());
    printHeader();
    printLine("CopyRows", copy.run);
    printLine("LOAD DATA LOCAL INFILE", load);
    if (perRow)
        printLine("INSERT per row", *perRow);
    std::printf("  CopyRows / LOAD DATA:      %.2f (median of %zu:", medianRatio, ratios.size());
    for (double r : ratios)
        std::printf(" %.2f", r);
    std::printf(")\n");
    if (perRow)
        std::printf("  CopyRows / INSERT per row: %.1f\n", ratio(copy.run, *perRow));
    std::printf("  CopyRows peak RSS (highest run): %.1f MB (%.1f MB when the copy began)\n",
                copy.peakRssKb / 1024.0, copy.startRssKb / 1024.0);
    std::printf(
        "  Verify (count and digest of both sides): %.2f s, %.2f x the CopyRows time; peak "
        "RSS %.1f MB (%.1f MB when it began)\n",
        verify.run.seconds, copy.run.seconds > 0 ? verify.run.seconds / copy.run.seconds : 0,
        verify.peakRssKb / 1024.0, verify.startRssKb / 1024.0);
    std::printf(
        "  Checked: every table holds its rows, with the same values; rows read back equal the "
        "source's.\n");
    std::printf("  Load average (1 min) at start and end: %s, %s on %u cores\n",
                loadAtStart.c_str(), loadAtEnd.c_str(), std::thread::hardware_concurrency());
    // One line of key=value fields, with the same keys whether or not the per-row method ran.
    // Unlike the table above, it prints a negative server CPU time as the number it is.
    std::printf(
        "SUMMARY shape=%s rows=%lld mb=%.1f copyrows=%.0f loaddata=%.0f perrow=%.0f "
        "perrow_rows=%lld copyrows_mbs=%.1f loaddata_mbs=%.1f perrow_mbs=%.1f "
        "ratio_load=%.2f ratio_perrow=%.1f rss_kb=%ld rss_start_kb=%ld "
        "copyrows_client_cpu=%.2f copyrows_server_cpu=%.2f copyrows_seconds=%.2f "
        "verify_seconds=%.2f verify_ratio=%.2f verify_rss_kb=%ld load=%s,%s\n",
        shape.name.c_str(), static_cast<long long>(rows), static_cast<double>(bytes) / 1e6,
        copy.run.rowsPerSecond(), load.rowsPerSecond(), perRow ? perRow->rowsPerSecond() : 0.0,
        static_cast<long long>(perRowRows), copy.run.megabytesPerSecond(),
        load.megabytesPerSecond(), perRow ? perRow->megabytesPerSecond() : 0.0, medianRatio,
        perRow ? ratio(copy.run, *perRow) : 0.0, copy.peakRssKb, copy.startRssKb,
        copy.run.cpu.client, copy.run.cpu.server, copy.run.seconds, verify.run.seconds,
        copy.run.seconds > 0 ? verify.run.seconds / copy.run.seconds : 0, verify.peakRssKb,
        loadAtStart.c_str(), loadAtEnd.c_str());
    return 0;
}

}  // namespace

// Exit status 2 means wrong options and comes with the usage text, 1 a failed run or check, 0 a
// complete report.
int main(int argc, char** argv) {
    // Declared outside the first try block so that the second can use it. Parsing has its own
    // block because only its errors call for the usage text.
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "copy_bench: %s\n%s", e.what(), kUsage);
        return 2;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "copy_bench: FAILED: %s\n", e.what());
        return 1;
    }
}
