/*
 * Runs three benchmark cases, each of which turns its repeated timings into a ReportSection. A
 * case writes its source and TSV file, then in each repeat loads the TSV into a yardstick table
 * and runs the program on the source. The yardstick is fingerprinted in the first repeat, and
 * later copies are compared with that fingerprint, so the load has to come before the program's
 * runs. Work that prepares or checks tables stays outside the timed calls. A failed check throws
 * and ends the case before a section is built.
 */
#include "bench/parallel_cases.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/reference_runs.h"
#include "bench/removed_at_end.h"
#include "bench/sales_table.h"
#include "bench/sample_source_file.h"
#include "bench/stored_rows.h"
#include "bench/tsv_file.h"
#include "engine/sql_text.h"

namespace qm::bench {

namespace {

namespace fs = std::filesystem;
using engine::mysqlName;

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

void progress(const std::string& text) {
    std::fprintf(stderr, "parallel_bench: %s\n", text.c_str());
}

// A case's sample source (`tables`) and LOAD DATA file (rows 1 to `rows` of `shape`),
// written when the case starts and removed when it ends, however it ends.
class CaseFiles {
public:
    // Members are initialised in the order of their declaration: the two paths first, then the
    // guards made from them. The guards therefore exist before the body writes anything, and are
    // destroyed even if writing throws halfway.
    CaseFiles(const fs::path& work, const std::string& name, const std::vector<SourceTable>& tables,
              const TableShape& shape, int64_t rows)
        : source(work / (fileStem(name) + ".sqlite")),
          tsv(work / (fileStem(name) + ".tsv")),
          sourceFile_(source),
          tsvFile_(tsv) {
        int64_t total = 0;
        for (const SourceTable& t : tables)
            total += t.rows;
        progress(name + ": writing the source (" + withThousands(total) + " rows) ...");
        writeSampleSource(source, tables);
        writeTsvFile(tsv, shape, rows);
    }

    const fs::path source;
    const fs::path tsv;

private:
    // Makes a case name fit for a file name: "four tables" becomes "four-tables".
    static std::string fileStem(std::string name) {
        std::replace(name.begin(), name.end(), ' ', '-');
        return name;
    }

    RemovedAtEnd sourceFile_;
    RemovedAtEnd tsvFile_;
};

std::string jobsMethod(int jobs) {
    return "quillmere-batch, " + std::to_string(jobs) + (jobs == 1 ? " job" : " jobs");
}

}  // namespace

// client_ is built from server_, so server_ must be declared before it in the class.
ParallelCases::ParallelCases(const ParallelOptions& o)
    : o_(o), server_(readServerSettings(o.serverEnv)), client_(server_, true) {}

std::string ParallelCases::serverVersion() {
    return client_.firstRow("SELECT VERSION()")[0];
}

void ParallelCases::drop(const std::string& table) {
    client_.exec("DROP TABLE IF EXISTS " + mysqlName(table));
}

// Dropping first lets the CREATE succeed when an earlier run left the table behind, and makes each
// repeat start from an empty one.
void ParallelCases::recreate(const TableShape& shape, const std::string& table) {
    drop(table);
    client_.exec(createTableSql(shape, table));
}

void ParallelCases::settle() {
    letServerSettle(client_);
}

// The settings file takes the run's name, so the four-table case with 2 jobs uses
// four-tables-jobs2.qmset in the work directory. `rows` is the total over the tables copied, not
// the count of one table.
BatchMeasurement ParallelCases::runProgram(const std::string& name, const BatchSettings& settings,
                                           int jobs, int64_t rows) {
    return measureBatch(o_.program, o_.work / (name + ".qmset"), server_, settings, jobs, rows);
}

// The index statements the conversion issues for `shape`'s indexes (one CREATE INDEX each),
// or the same indexes in one ALTER TABLE, which reads the table once for all of them.
void ParallelCases::createIndexes(const TableShape& shape, const std::string& table,
                                  IndexBuild how) {
    // Each definition has the form INDEX name (columns), with UNIQUE in front where needed. ALTER
    // TABLE can take that text as it stands, while CREATE INDEX needs the table name inserted in
    // the middle.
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
        // Cuts the definition before its column list: INDEX i (c) becomes CREATE INDEX i ON t (c).
        // The first blank followed by a parenthesis counts as the cut, so an index name must not
        // contain that pair.
        const size_t columns = definition.find(" (");
        client_.exec("CREATE " + definition.substr(0, columns) + " ON " + mysqlName(table) +
                     definition.substr(columns));
    }
}

// The table must have the shape's indexes, each once, on its columns.
void ParallelCases::checkIndexes(const TableShape& shape, const std::string& table) {
    std::vector<std::string> wanted;
    for (const SourceIndex& index : shape.indexes) {
        // One word per indexed column, with positions counted from 1 as SEQ_IN_INDEX counts them.
        // A unique index U on A and B gives U(1:A,unique) and U(2:B,unique), so a wrong column
        // order shows as well as a missing column.
        for (size_t i = 0; i < index.columns.size(); ++i)
            wanted.push_back(sourceIndexName(shape.sourceTable, index) + "(" +
                             std::to_string(i + 1) + ":" + index.columns[i] +
                             (index.unique ? ",unique)" : ")"));
    }
    // The comparison is of whole texts, so a surplus index fails just as a missing one does. A
    // shape without indexes gives an empty text here, which the query's IFNULL matches, since
    // GROUP_CONCAT over no rows is NULL.
    const std::string expected = sortedWords(std::move(wanted));
    // Sorted by bytes, as std::sort sorts the expected ones, whatever the server's collation.
    const std::string found =
        client_
            .firstRow(
                "SELECT IFNULL(GROUP_CONCAT(e ORDER BY CAST(e AS BINARY) SEPARATOR ' '),'') FROM "
                "(SELECT CONCAT(INDEX_NAME,'(',SEQ_IN_INDEX,':',COLUMN_NAME,"
                "IF(NON_UNIQUE,')',',unique)')) e FROM information_schema.STATISTICS WHERE "
                "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
                client_.literal(table) + ") indexes")
            .at(0);
    if (found != expected)
        throw std::runtime_error(table + " has the indexes \"" + found + "\", not \"" + expected +
                                 "\"");
}

// A copy must hold every row, with the values the yardstick's table holds: a run that
// copied nothing, or copied wrongly, must not print a speed.
void ParallelCases::checkCopy(const TableShape& shape, const std::string& table,
                              const Fingerprint& expected, const std::string& yardstick) {
    // The row counts are compared first so that a short or doubled copy is reported by its numbers
    // instead of as differing values.
    const Fingerprint copied = fingerprint(client_, shape, table);
    if (copied.rows != expected.rows)
        throw std::runtime_error(table + " holds " + std::to_string(copied.rows) + " rows, not " +
                                 std::to_string(expected.rows));
    if (copied != expected)
        throw std::runtime_error(table + " holds other values than " + yardstick);
}

ReportSection ParallelCases::fourTables() {
    const TableShape& shape = typicalShape();
    const int64_t rows = o_.rows;
    // The factor must equal the number of names in `tables`, because this total is both the row
    // count for the speeds and the count passed to the program's run.
    const int64_t total = 4 * rows;
    const std::vector<std::string> tables = {"BENCH_A", "BENCH_B", "BENCH_C", "BENCH_D"};
    auto yardstickOf = [](const std::string& table) { return table + "_LOADDATA"; };

    std::vector<SourceTable> sourceTables;
    for (const std::string& table : tables)
        sourceTables.push_back({&shape, table, rows});
    // The four tables hold the same rows, so one file feeds all four loads.
    const CaseFiles files(o_.work, "four tables", sourceTables, shape, rows);
    const fs::path& source = files.source;
    const fs::path& tsv = files.tsv;

    RepeatedRuns load;
    std::map<int, RepeatedRuns> program;
    std::vector<Fingerprint> expected;
    for (int64_t k = 0; k < o_.repeat; ++k) {
        for (const std::string& table : tables)
            recreate(shape, yardstickOf(table));
        settle();
        progress("four tables: LOAD DATA LOCAL INFILE, one table after the other ...");
        // One clock spans the four loads, and the measurements of the single loads are dropped.
        // measureInto fills in only the times, so the row count is set afterwards; without it the
        // speed would be 0.
        Measurement m;
        measureInto(m, server_.pid, [&] {
            for (const std::string& table : tables)
                measureLoadData(client_, shape, tsv, yardstickOf(table), rows);
        });
        m.rows = total;
        load.add(m);
        // Done in the first repeat only: later repeats load the same file into fresh tables, so
        // the fingerprints stay valid. They are pushed in the order of `tables`, and the check
        // after each program run relies on that order.
        if (expected.empty()) {
            for (const std::string& table : tables) {
                checkStoredRows(client_, shape, yardstickOf(table), sampleIds(rows));
                expected.push_back(fingerprint(client_, shape, yardstickOf(table)));
            }
        }
        for (int jobs : o_.jobs) {
            RepeatedRuns& runs = program[jobs];
            // A job count refused once is not tried again in later repeats.
            if (runs.refused())
                continue;
            // The copies of the previous run go first, so each run has to create its tables anew
            // and leftover rows cannot pass the check.
            for (const std::string& table : tables)
                drop(table);
            settle();
            progress("four tables: " + jobsMethod(jobs) + " ...");
            const BatchMeasurement b =
                runProgram("four-tables-jobs" + std::to_string(jobs),
                           {source, ExistingTables::Overwrite, {}}, jobs, total);
            // Must come before the run is added: a refused run has copied nothing to time or
            // compare.
            if (b.jobsRefused) {
                runs.refuse();
                continue;
            }
            runs.add(b.run, b.peakRssKb);
            for (size_t i = 0; i < tables.size(); ++i)
                checkCopy(shape, tables[i], expected[i], yardstickOf(tables[i]));
        }
    }
    // Reached only when the checks have passed. After an exception the tables stay on the server,
    // and the next run of the case drops them before using the names again.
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
    // Lines follow the order of the requested job counts, not the map's order of keys.
    for (int jobs : o_.jobs)
        section.lines.push_back(program[jobs].line(jobsMethod(jobs)));
    section.notes.push_back(
        "ratio: rows/s against the yardstick's (its time / the line's time); the program's "
        "time runs from its start to its end, tables and connections included");
    return section;
}

ReportSection ParallelCases::oneTable() {
    const TableShape& shape = typicalShape();
    // By default the one table holds as many rows as the four tables of the other case together.
    const int64_t rows = o_.bigRows.value_or(4 * o_.rows);
    // The default is half the rows, but at most 200,000 and at least 1. So 1,000,000 rows give
    // 200,000, 100,000 rows give 50,000, and a single row, whose half rounds down to 0, gives 1.
    const int64_t splitRows =
        o_.splitRows.value_or(std::max<int64_t>(1, std::min<int64_t>(200'000, rows / 2)));
    const std::string table = shape.sourceTable;
    const std::string yardstick = table + "_LOADDATA";

    const CaseFiles files(o_.work, "one table", {{&shape, table, rows}}, shape, rows);
    const fs::path& source = files.source;
    const fs::path& tsv = files.tsv;

    RepeatedRuns load;
    std::map<int, RepeatedRuns> program;
    std::optional<Fingerprint> expected;
    for (int64_t k = 0; k < o_.repeat; ++k) {
        recreate(shape, yardstick);
        settle();
        progress("one table: LOAD DATA LOCAL INFILE ...");
        // A single load is the whole yardstick here, so its own measurement can be added directly.
        load.add(measureLoadData(client_, shape, tsv, yardstick, rows));
        if (!expected) {
            checkStoredRows(client_, shape, yardstick, sampleIds(rows));
            expected = fingerprint(client_, shape, yardstick);
        }
        for (int jobs : o_.splitJobs) {
            RepeatedRuns& runs = program[jobs];
            if (runs.refused())
                continue;
            drop(table);
            settle();
            progress("one table: " + jobsMethod(jobs) + " ...");
            // Same steps as in the four-table case, except that the settings now carry splitRows,
            // the value that the section's title reports.
            const BatchMeasurement b =
                runProgram("one-table-jobs" + std::to_string(jobs),
                           {source, ExistingTables::Overwrite, splitRows}, jobs, rows);
            if (b.jobsRefused) {
                runs.refuse();
                continue;
            }
            runs.add(b.run, b.peakRssKb);
            // `expected` was filled in the first repeat, before any program run, so it holds a
            // value here.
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

ReportSection ParallelCases::sales() {
    const TableShape& shape = salesShape();
    const int64_t rows = o_.salesRows.value_or(o_.rows);
    const std::string table = shape.sourceTable;
    const std::string yardstick = table + "_LOADDATA";
    const size_t indexes = shape.indexes.size();

    const CaseFiles files(o_.work, "sales", {{&shape, table, rows}}, shape, rows);
    const fs::path& source = files.source;
    const fs::path& tsv = files.tsv;

    RepeatedRuns loadThenIndex;
    // One entry is added for each run added to loadThenIndex, so an index into those runs also
    // fits this list.
    std::vector<std::pair<double, double>> parts;  // rows, indexes: seconds of each run
    RepeatedRuns newTable;
    RepeatedRuns indexedTable;
    std::optional<Fingerprint> expected;
    for (int64_t k = 0; k < o_.repeat; ++k) {
        recreate(shape, yardstick);
        settle();
        progress("sales: LOAD DATA LOCAL INFILE, then the indexes ...");
        Measurement total;
        double loadSeconds = 0;
        double indexSeconds = 0;
        // The outer measurement covers loading and indexing together, including processor time,
        // and is the figure used for the comparison. The two inner times only split it up for the
        // note on line (a).
        measureInto(total, server_.pid, [&] {
            loadSeconds = measureLoadData(client_, shape, tsv, yardstick, rows).seconds;
            indexSeconds = secondsFor([&] { createIndexes(shape, yardstick, o_.indexBuild); });
        });
        total.rows = rows;
        loadThenIndex.add(total);
        parts.emplace_back(loadSeconds, indexSeconds);
        // The indexes are checked before the yardstick is trusted as a reference, since line (a)
        // would look too fast if one were not built.
        if (!expected) {
            checkIndexes(shape, yardstick);
            expected = fingerprint(client_, shape, yardstick);
        }

        // With the table gone, the program has to create both the table and its indexes within its
        // own measured time.
        drop(table);
        settle();
        progress("sales: quillmere-batch into a new table ...");
        const BatchMeasurement created =
            runProgram("sales-new", {source, ExistingTables::Overwrite, {}}, 1, rows);
        newTable.add(created.run, created.peakRssKb);
        checkCopy(shape, table, *expected, yardstick);
        checkIndexes(shape, table);

        // The Merge run needs an empty table that already has its indexes. They are built here
        // before the clock starts, one statement each whatever o_.indexBuild says, because that
        // option concerns only the timed yardstick.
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
    // Takes the split of the same run that medianIndex() picks, so both times in the note come
    // from one run and are not separate medians.
    const auto [load, index] = parts[loadThenIndex.medianIndex()];
    a.note = "rows " + fixed(load, 2) + " s + indexes " + fixed(index, 2) + " s";
    section.lines.push_back(a);
    section.lines.push_back(newTable.line("(b) quillmere-batch, new table, indexes after rows"));
    section.lines.push_back(indexedTable.line("(c) quillmere-batch, Merge into the indexed table"));
    // The positions depend on the order of the push_back calls above: 0 is (a), 1 is (b) and 2 is
    // (c). The three lines have equal row counts, so a ratio of speeds is the inverse ratio of
    // times: 10 s for (a) and 8 s for (b) give 1.25. A ratio without a value is printed as "-".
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

}  // namespace qm::bench
