// parallel_bench: quillmere-batch copying several tables at once and one big table in
// ranges, each against LOAD DATA LOCAL INFILE of the same rows, and a table with five
// indexes built after its rows against the same table filled with its indexes in place.
// One run, one server. See bench/README.md.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/batch_run.h"
#include "bench/bench_client.h"
#include "bench/machine_state.h"
#include "bench/parallel_report.h"
#include "bench/reference_runs.h"
#include "bench/removed_at_end.h"
#include "bench/sales_table.h"
#include "bench/sample_source_file.h"
#include "bench/server_settings.h"
#include "bench/stored_rows.h"
#include "bench/table_fingerprint.h"
#include "bench/tsv_file.h"
#include "engine/sql_text.h"

namespace {

using namespace qm::bench;
namespace fs = std::filesystem;
using qm::engine::mysqlName;

constexpr const char* kUsage =
    "usage: parallel_bench --server-env FILE --program FILE --work DIR [--rows N]\n"
    "                      [--big-rows N] [--sales-rows N] [--jobs LIST] [--split-jobs LIST]\n"
    "                      [--split-rows N] [--repeat N] [--only LIST]\n"
    "                      [--index-build each|alter] [--keep-tables]\n"
    "  --server-env FILE  server.env of scripts/mysql-server.sh\n"
    "  --program FILE     the quillmere-batch to measure\n"
    "  --work DIR         where the sources, LOAD DATA files, settings files and logs go\n"
    "  --rows N           rows of each of the four tables (default 1000000)\n"
    "  --big-rows N       rows of the one big table (default 4 x --rows)\n"
    "  --sales-rows N     rows of the sales table (default --rows)\n"
    "  --jobs LIST        jobs for the four tables (default 1,2,4)\n"
    "  --split-jobs LIST  jobs for the big table (default 1,2)\n"
    "  --split-rows N     split_rows for the big table (default 200000, at most half the\n"
    "                     table, so that it is split)\n"
    "  --repeat N         every measurement N times; the median time is reported (default 1)\n"
    "  --only LIST        some of four,one,sales (default all three)\n"
    "  --index-build      the yardstick's indexes: one CREATE INDEX each (each, the\n"
    "                     statements the program issues) or one ALTER TABLE (alter)\n"
    "  --keep-tables      leave the last tables of each part in the database\n";

enum class IndexBuild { OneStatementEach, OneAlterTable };

struct Options {
    fs::path serverEnv;
    fs::path program;
    fs::path work;
    int64_t rows = 1'000'000;
    std::optional<int64_t> bigRows;
    std::optional<int64_t> salesRows;
    std::vector<int> jobs = {1, 2, 4};
    std::vector<int> splitJobs = {1, 2};
    std::optional<int64_t> splitRows;
    int64_t repeat = 1;
    std::set<std::string> parts = {"four", "one", "sales"};
    IndexBuild indexBuild = IndexBuild::OneStatementEach;
    bool keepTables = false;
};

int64_t positiveNumber(std::string_view text, std::string_view option) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 1)
        throw std::invalid_argument(std::string(option) +
                                    " needs a whole number of 1 or more, not '" +
                                    std::string(text) + "'");
    return v;
}

// The pieces of `text` between the separators, empty ones included.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        items.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return items;
        start = at + 1;
    }
}

std::vector<int> jobsList(std::string_view text, std::string_view option) {
    std::vector<int> jobs;
    for (const std::string& item : split(text, ',')) {
        const int64_t n = positiveNumber(item, option);
        if (n > 64)
            throw std::invalid_argument(std::string(option) + ": " + item + " jobs is too many");
        jobs.push_back(static_cast<int>(n));
    }
    return jobs;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--server-env") {
            o.serverEnv = value();
        } else if (arg == "--program") {
            o.program = value();
        } else if (arg == "--work") {
            o.work = value();
        } else if (arg == "--rows") {
            o.rows = positiveNumber(value(), arg);
        } else if (arg == "--big-rows") {
            o.bigRows = positiveNumber(value(), arg);
        } else if (arg == "--sales-rows") {
            o.salesRows = positiveNumber(value(), arg);
        } else if (arg == "--jobs") {
            o.jobs = jobsList(value(), arg);
        } else if (arg == "--split-jobs") {
            o.splitJobs = jobsList(value(), arg);
        } else if (arg == "--split-rows") {
            o.splitRows = positiveNumber(value(), arg);
        } else if (arg == "--repeat") {
            o.repeat = positiveNumber(value(), arg);
        } else if (arg == "--only") {
            o.parts.clear();
            for (const std::string& part : split(value(), ',')) {
                if (part != "four" && part != "one" && part != "sales")
                    throw std::invalid_argument("--only takes four, one and sales, not '" + part +
                                                "'");
                o.parts.insert(part);
            }
        } else if (arg == "--index-build") {
            const std::string_view how = value();
            if (how == "each") {
                o.indexBuild = IndexBuild::OneStatementEach;
            } else if (how == "alter") {
                o.indexBuild = IndexBuild::OneAlterTable;
            } else {
                throw std::invalid_argument("--index-build takes each or alter");
            }
        } else if (arg == "--keep-tables") {
            o.keepTables = true;
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    if (o.serverEnv.empty() || o.program.empty() || o.work.empty())
        throw std::invalid_argument("--server-env, --program and --work are required");
    return o;
}

// The words in byte order, separated by blanks.
std::string sortedWords(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty())
            text.push_back(' ');
        text += word;
    }
    return text;
}

// 1234567 as "1 234 567".
std::string withThousands(int64_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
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

void progress(const std::string& text) {
    std::fprintf(stderr, "parallel_bench: %s\n", text.c_str());
}

// The runs of one method over the repeats: the run of the median time stands for them,
// with the highest peak memory of all.
class Runs {
public:
    void add(const Measurement& m, long peakRssKb = 0) {
        runs_.push_back(m);
        peakRssKb_ = std::max(peakRssKb_, peakRssKb);
    }
    void refuse() { refused_ = true; }
    bool refused() const { return refused_; }
    // Which of the runs, in the order they were added, is the median.
    size_t medianIndex() const {
        std::vector<size_t> order(runs_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](size_t a, size_t b) { return runs_[a].seconds < runs_[b].seconds; });
        return order[order.size() / 2];
    }
    ReportLine line(std::string method) const {
        ReportLine line{std::move(method), std::nullopt, peakRssKb_, {}};
        if (refused_) {
            line.note = "not measured: this quillmere-batch refuses --jobs";
        } else if (runs_.empty()) {
            line.note = "not measured";
        } else {
            line.run = runs_[medianIndex()];
        }
        return line;
    }

private:
    std::vector<Measurement> runs_;
    long peakRssKb_ = 0;
    bool refused_ = false;
};

class ParallelBench {
public:
    explicit ParallelBench(const Options& o)
        : o_(o), server_(readServerSettings(o.serverEnv)), client_(server_, true) {}

    ReportSection fourTables();
    ReportSection oneTable();
    ReportSection sales();
    std::string serverVersion() { return client_.firstRow("SELECT VERSION()")[0]; }

private:
    void drop(const std::string& table) {
        client_.exec("DROP TABLE IF EXISTS " + mysqlName(table));
    }
    void recreate(const TableShape& shape, const std::string& table) {
        drop(table);
        client_.exec(createTableSql(shape, table));
    }
    void settle() { letServerSettle(client_); }
    void createIndexes(const TableShape& shape, const std::string& table, IndexBuild how);
    void checkIndexes(const TableShape& shape, const std::string& table);
    void checkCopy(const TableShape& shape, const std::string& table, const Fingerprint& expected,
                   const std::string& yardstick);
    BatchMeasurement runProgram(const std::string& name, const BatchSettings& settings, int jobs,
                                int64_t rows) {
        return measureBatch(o_.program, o_.work / (name + ".qmset"), server_, settings, jobs, rows);
    }

    const Options& o_;
    ServerSettings server_;
    BenchClient client_;
};

// The index statements the conversion issues for `shape`'s indexes (one CREATE INDEX each),
// or the same indexes in one ALTER TABLE, which reads the table once for all of them.
void ParallelBench::createIndexes(const TableShape& shape, const std::string& table,
                                  IndexBuild how) {
    std::vector<std::string> definitions;
    for (const SourceIndex& index : shape.indexes) {
        std::string columns;
        for (const std::string& c : index.columns) {
            if (!columns.empty())
                columns.push_back(',');
            columns += mysqlName(c);
        }
        definitions.push_back(std::string(index.unique ? "UNIQUE " : "") + "INDEX " +
                              mysqlName(sourceIndexName(shape.sourceTable, index)) + " (" +
                              columns + ")");
    }
    if (how == IndexBuild::OneAlterTable) {
        std::string sql = "ALTER TABLE " + mysqlName(table);
        for (size_t i = 0; i < definitions.size(); ++i)
            sql += (i == 0 ? " ADD " : ", ADD ") + definitions[i];
        client_.exec(sql);
        return;
    }
    for (const std::string& definition : definitions) {
        const size_t columns = definition.find(" (");
        client_.exec("CREATE " + definition.substr(0, columns) + " ON " + mysqlName(table) +
                     definition.substr(columns));
    }
}

// The table must have the shape's indexes, each once, on its columns.
void ParallelBench::checkIndexes(const TableShape& shape, const std::string& table) {
    std::vector<std::string> wanted;
    for (const SourceIndex& index : shape.indexes) {
        for (size_t i = 0; i < index.columns.size(); ++i)
            wanted.push_back(sourceIndexName(shape.sourceTable, index) + "(" +
                             std::to_string(i + 1) + ":" + index.columns[i] +
                             (index.unique ? ",unique)" : ")"));
    }
    const std::string expected = sortedWords(std::move(wanted));
    // Sorted here: the server's collation need not order the texts as std::sort does.
    const std::string listed =
        client_
            .firstRow(
                "SELECT IFNULL(GROUP_CONCAT(CONCAT(INDEX_NAME,'(',SEQ_IN_INDEX,':',COLUMN_NAME,"
                "IF(NON_UNIQUE,')',',unique)')) SEPARATOR ' '),'') FROM "
                "information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
                client_.literal(table))
            .at(0);
    std::vector<std::string> present;
    for (std::string& item : split(listed, ' ')) {
        if (!item.empty())
            present.push_back(std::move(item));
    }
    const std::string found = sortedWords(std::move(present));
    if (found != expected)
        throw std::runtime_error(table + " has the indexes \"" + found + "\", not \"" + expected +
                                 "\"");
}

// A copy must hold every row, with the values the yardstick's table holds: a run that
// copied nothing, or copied wrongly, must not print a speed.
void ParallelBench::checkCopy(const TableShape& shape, const std::string& table,
                              const Fingerprint& expected, const std::string& yardstick) {
    const Fingerprint copied = fingerprint(client_, shape, table);
    if (copied.rows != expected.rows)
        throw std::runtime_error(table + " holds " + std::to_string(copied.rows) + " rows, not " +
                                 std::to_string(expected.rows));
    if (copied != expected)
        throw std::runtime_error(table + " holds other values than " + yardstick);
}

std::string jobsMethod(int jobs) {
    return "quillmere-batch, " + std::to_string(jobs) + (jobs == 1 ? " job" : " jobs");
}

ReportSection ParallelBench::fourTables() {
    const TableShape& shape = typicalShape();
    const int64_t rows = o_.rows;
    const int64_t total = 4 * rows;
    const std::vector<std::string> tables = {"BENCH_A", "BENCH_B", "BENCH_C", "BENCH_D"};
    auto yardstickOf = [](const std::string& table) { return table + "_LOADDATA"; };

    const fs::path source = o_.work / "four-tables.sqlite";
    const fs::path tsv = o_.work / "four-tables.tsv";
    const RemovedAtEnd sourceFile(source);
    const RemovedAtEnd tsvFile(tsv);
    progress("four tables: writing the source (" + withThousands(total) + " rows) ...");
    std::vector<SourceTable> sourceTables;
    for (const std::string& table : tables)
        sourceTables.push_back({&shape, table, rows});
    writeSampleSource(source, sourceTables);
    // The four tables hold the same rows, so one file feeds all four loads.
    writeTsvFile(tsv, shape, rows);

    Runs load;
    std::map<int, Runs> program;
    std::vector<Fingerprint> expected;
    for (int64_t k = 0; k < o_.repeat; ++k) {
        for (const std::string& table : tables)
            recreate(shape, yardstickOf(table));
        settle();
        progress("four tables: LOAD DATA LOCAL INFILE, one table after the other ...");
        Measurement m;
        measureInto(m, server_.pid, [&] {
            for (const std::string& table : tables)
                measureLoadData(client_, shape, tsv, yardstickOf(table), rows);
        });
        m.rows = total;
        load.add(m);
        if (expected.empty()) {
            for (const std::string& table : tables) {
                checkStoredRows(client_, shape, yardstickOf(table), sampleIds(rows));
                expected.push_back(fingerprint(client_, shape, yardstickOf(table)));
            }
        }
        for (int jobs : o_.jobs) {
            Runs& runs = program[jobs];
            if (runs.refused())
                continue;
            for (const std::string& table : tables)
                drop(table);
            settle();
            progress("four tables: " + jobsMethod(jobs) + " ...");
            const BatchMeasurement b =
                runProgram("four-tables-jobs" + std::to_string(jobs),
                           {source, ExistingTables::Overwrite, {}}, jobs, total);
            if (b.jobsRefused) {
                runs.refuse();
                continue;
            }
            runs.add(b.run, b.peakRssKb);
            for (size_t i = 0; i < tables.size(); ++i)
                checkCopy(shape, tables[i], expected[i], yardstickOf(tables[i]));
        }
    }
    if (!o_.keepTables) {
        for (const std::string& table : tables) {
            drop(table);
            drop(yardstickOf(table));
        }
    }

    ReportSection section;
    section.title = "Four tables (BENCH_A to BENCH_D, typical shape), " + withThousands(rows) +
                    " rows each, " + withThousands(total) + " in all";
    section.lines.push_back(load.line("LOAD DATA LOCAL, one stream, the 4 tables in turn"));
    for (int jobs : o_.jobs)
        section.lines.push_back(program[jobs].line(jobsMethod(jobs)));
    section.notes.push_back(
        "ratio: rows/s against the yardstick's (its time / the line's time); the program's "
        "time runs from its start to its end, tables and connections included");
    return section;
}

ReportSection ParallelBench::oneTable() {
    const TableShape& shape = typicalShape();
    const int64_t rows = o_.bigRows.value_or(4 * o_.rows);
    const int64_t splitRows =
        o_.splitRows.value_or(std::max<int64_t>(1, std::min<int64_t>(200'000, rows / 2)));
    const std::string table = shape.sourceTable;
    const std::string yardstick = table + "_LOADDATA";

    const fs::path source = o_.work / "one-table.sqlite";
    const fs::path tsv = o_.work / "one-table.tsv";
    const RemovedAtEnd sourceFile(source);
    const RemovedAtEnd tsvFile(tsv);
    progress("one table: writing the source (" + withThousands(rows) + " rows) ...");
    writeSampleSource(source, shape, rows);
    writeTsvFile(tsv, shape, rows);

    Runs load;
    std::map<int, Runs> program;
    std::optional<Fingerprint> expected;
    for (int64_t k = 0; k < o_.repeat; ++k) {
        recreate(shape, yardstick);
        settle();
        progress("one table: LOAD DATA LOCAL INFILE ...");
        load.add(measureLoadData(client_, shape, tsv, yardstick, rows));
        if (!expected) {
            checkStoredRows(client_, shape, yardstick, sampleIds(rows));
            expected = fingerprint(client_, shape, yardstick);
        }
        for (int jobs : o_.splitJobs) {
            Runs& runs = program[jobs];
            if (runs.refused())
                continue;
            drop(table);
            settle();
            progress("one table: " + jobsMethod(jobs) + " ...");
            const BatchMeasurement b =
                runProgram("one-table-jobs" + std::to_string(jobs),
                           {source, ExistingTables::Overwrite, splitRows}, jobs, rows);
            if (b.jobsRefused) {
                runs.refuse();
                continue;
            }
            runs.add(b.run, b.peakRssKb);
            checkCopy(shape, table, *expected, yardstick);
        }
    }
    if (!o_.keepTables) {
        drop(table);
        drop(yardstick);
    }

    ReportSection section;
    section.title = "One table (BENCH, typical shape), " + withThousands(rows) +
                    " rows, split_rows=" + withThousands(splitRows);
    section.lines.push_back(load.line("LOAD DATA LOCAL, one stream"));
    for (int jobs : o_.splitJobs)
        section.lines.push_back(program[jobs].line(jobsMethod(jobs)));
    return section;
}

ReportSection ParallelBench::sales() {
    const TableShape& shape = salesShape();
    const int64_t rows = o_.salesRows.value_or(o_.rows);
    const std::string table = shape.sourceTable;
    const std::string yardstick = table + "_LOADDATA";
    const size_t indexes = shape.indexes.size();

    const fs::path source = o_.work / "sales.sqlite";
    const fs::path tsv = o_.work / "sales.tsv";
    const RemovedAtEnd sourceFile(source);
    const RemovedAtEnd tsvFile(tsv);
    progress("sales: writing the source (" + withThousands(rows) + " rows) ...");
    writeSampleSource(source, shape, rows);
    writeTsvFile(tsv, shape, rows);

    Runs loadThenIndex;
    std::vector<std::pair<double, double>> parts;  // rows, indexes: seconds of each run
    Runs newTable;
    Runs indexedTable;
    std::optional<Fingerprint> expected;
    for (int64_t k = 0; k < o_.repeat; ++k) {
        recreate(shape, yardstick);
        settle();
        progress("sales: LOAD DATA LOCAL INFILE, then the indexes ...");
        Measurement total;
        double loadSeconds = 0;
        double indexSeconds = 0;
        measureInto(total, server_.pid, [&] {
            loadSeconds = measureLoadData(client_, shape, tsv, yardstick, rows).seconds;
            indexSeconds = secondsFor([&] { createIndexes(shape, yardstick, o_.indexBuild); });
        });
        total.rows = rows;
        loadThenIndex.add(total);
        parts.emplace_back(loadSeconds, indexSeconds);
        if (!expected) {
            checkIndexes(shape, yardstick);
            expected = fingerprint(client_, shape, yardstick);
        }

        drop(table);
        settle();
        progress("sales: quillmere-batch into a new table ...");
        const BatchMeasurement created =
            runProgram("sales-new", {source, ExistingTables::Overwrite, {}}, 1, rows);
        newTable.add(created.run, created.peakRssKb);
        checkCopy(shape, table, *expected, yardstick);
        checkIndexes(shape, table);

        recreate(shape, table);
        createIndexes(shape, table, IndexBuild::OneStatementEach);
        settle();
        progress("sales: quillmere-batch into the indexed table (Merge) ...");
        const BatchMeasurement merged =
            runProgram("sales-merge", {source, ExistingTables::Merge, {}}, 1, rows);
        indexedTable.add(merged.run, merged.peakRssKb);
        checkCopy(shape, table, *expected, yardstick);
        checkIndexes(shape, table);
    }
    if (!o_.keepTables) {
        drop(table);
        drop(yardstick);
    }

    const std::string statements = o_.indexBuild == IndexBuild::OneAlterTable
                                       ? "one ALTER TABLE"
                                       : std::to_string(indexes) + " CREATE INDEX";
    ReportSection section;
    section.title = "Sales (SALES, like SH.SALES: 7 columns, " + std::to_string(indexes) +
                    " single-column indexes), " + withThousands(rows) + " rows";
    ReportLine a = loadThenIndex.line("(a) LOAD DATA LOCAL, then " + statements);
    const auto [load, index] = parts[loadThenIndex.medianIndex()];
    a.note = "rows " + fixed(load, 2) + " s + indexes " + fixed(index, 2) + " s";
    section.lines.push_back(a);
    section.lines.push_back(newTable.line("(b) quillmere-batch, new table, indexes after rows"));
    section.lines.push_back(indexedTable.line("(c) quillmere-batch, Merge into the indexed table"));
    const std::optional<double> againstLoad = speedRatio(section.lines[1], section.lines[0]);
    const std::optional<double> againstOld = speedRatio(section.lines[1], section.lines[2]);
    section.notes.push_back(
        "(b)/(a) = time(a)/time(b) = " + (againstLoad ? fixed(*againstLoad, 2) : "-") +
        "   (b)/(c) = time(c)/time(b) = " + (againstOld ? fixed(*againstOld, 2) : "-"));
    section.notes.push_back(
        "(c) is the old order: the indexes in place before the rows, kept up to date row by "
        "row");
    return section;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &utc);
    return buffer;
}

int run(const Options& o) {
    if (!fs::is_regular_file(o.program))
        throw std::runtime_error("no program at " + o.program.string());
    fs::create_directories(o.work);
    // The program keeps its wizard settings and run state there, not in the user's own.
    fs::create_directories(o.work / "config");
    fs::create_directories(o.work / "data");
    ::setenv("XDG_CONFIG_HOME", (o.work / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (o.work / "data").c_str(), 1);

    ParallelBench bench(o);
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
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "parallel_bench: %s\n%s", e.what(), kUsage);
        return 2;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parallel_bench: FAILED: %s\n", e.what());
        return 1;
    }
}
