/*
 * Measures a set of tables at several widths, with LOAD DATA streams and with the program, and
 * gathers both lines of each width into one report section. equalTables, unevenTables and bigTable
 * build the sets. measureWidths writes the case files, indexes the TSV and plans the streams of
 * each width before the first timed run. Within a width the streams go first and the program
 * second, and that order must stay: checkParts fills the expected fingerprints during the first
 * repeat, and the checks of the program's copies read them.
 */
#include "bench/width_cases.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "bench/case_files.h"
#include "bench/stored_rows.h"

namespace qm::bench {

namespace {

std::string streamsMethod(int width) {
    return "LOAD DATA LOCAL, " + std::to_string(width) +
           (width == 1 ? " stream" : " streams at once");
}

// The yardstick's parts of each table, read back: sample rows against the generator and
// the parts' fingerprints together. The first width measured sets what each table must
// hold; every later width, and every copy, must agree with it.
void checkParts(ParallelContext& c, const TableSet& set, const StreamPlan& plan, int width,
                std::vector<std::optional<Fingerprint>>& expected) {
    const TableShape& shape = typicalShape();
    for (size_t t = 0; t < set.tables.size(); ++t) {
        // The checksum starts as the text 0 because addDecimals rejects an empty one.
        Fingerprint sum{0, "0"};
        for (const StreamLoad& part : plan.partsOf[t]) {
            // Samples the first, middle and last row of the part: for rows 101 to 200 these are
            // 101, 150 and 200. In a part of one row all three are the same.
            checkStoredRows(c.client(), shape, part.table,
                            {part.first, part.first + (part.last - part.first) / 2, part.last});
            sum = sum + fingerprint(c.client(), shape, part.table);
        }
        const std::string& table = set.tables[t].name;
        if (sum.rows != set.tables[t].rows)
            throw std::runtime_error("the " + std::to_string(width) + " streams stored " +
                                     std::to_string(sum.rows) + " rows of " + table + ", not " +
                                     std::to_string(set.tables[t].rows));
        if (!expected[t]) {
            expected[t] = sum;
        } else if (sum != *expected[t]) {
            throw std::runtime_error("the " + std::to_string(width) + " streams stored other " +
                                     "values for " + table + " than the first width measured");
        }
    }
}

}  // namespace

TableSet equalTables(int64_t rows) {
    TableSet set{"equal",
                 "Eight equal tables (BENCH_A to BENCH_H, typical shape), " + withThousands(rows) +
                     " rows each, " + withThousands(8 * rows) + " in all",
                 {}};
    for (char name = 'A'; name <= 'H'; ++name)
        set.tables.push_back({&typicalShape(), std::string("BENCH_") + name, rows});
    return set;
}

// Seven small tables and one of eight times their size make 15 times smallRows. With 1,000 small
// rows and 4 streams, each share is 3,750 rows, and BENCH_H is cut into rows 1 to 500, 501 to
// 4,250 and 4,251 to 8,000.
TableSet unevenTables(int64_t smallRows) {
    TableSet set{"uneven",
                 "Uneven tables (typical shape): BENCH_A to BENCH_G " + withThousands(smallRows) +
                     " rows each, BENCH_H " + withThousands(8 * smallRows) + " (listed last), " +
                     withThousands(15 * smallRows) + " in all",
                 {}};
    for (char name = 'A'; name <= 'G'; ++name)
        set.tables.push_back({&typicalShape(), std::string("BENCH_") + name, smallRows});
    set.tables.push_back({&typicalShape(), "BENCH_H", 8 * smallRows});
    return set;
}

TableSet bigTable(int64_t rows) {
    return {"big",
            "One big table alone (BENCH, typical shape), " + withThousands(rows) + " rows",
            {{&typicalShape(), typicalShape().sourceTable, rows}}};
}

WidthSection measureWidths(ParallelContext& c, const TableSet& set, const std::vector<int>& widths,
                           unsigned cores) {
    const ParallelOptions& o = c.options();
    const TableShape& shape = typicalShape();
    int64_t total = 0;
    int64_t longest = 0;
    for (const SourceTable& t : set.tables) {
        total += t.rows;
        // The tables share one TSV file and each starts at its row 1, so the file has to reach as
        // far as the longest table, not the total.
        longest = std::max(longest, t.rows);
    }
    // With keys, the source declares each table's ID its primary key, the program keeps it,
    // and the yardstick's tables have the same key before their rows: the same work.
    std::vector<SourceTable> sourceTables = set.tables;
    if (o.keys) {
        for (SourceTable& t : sourceTables)
            t.key = DeclaredKey::Primary;
    }
    const std::string key = o.keys ? shape.key : std::string();
    const CaseFiles files(o.work, set.part, sourceTables, shape, longest);
    const TsvRowIndex tsv(files.tsv);

    std::vector<NamedRows> named;
    for (const SourceTable& t : set.tables)
        named.push_back({t.name, t.rows});
    // Planned once per width, so each repeat loads the same parts into tables of the same names.
    std::map<int, StreamPlan> plans;
    for (int width : widths)
        plans[width] = planStreams(named, width);
    std::map<int, RepeatedRuns> streams;
    std::map<int, RepeatedRuns> program;
    // One entry per table, empty until the first width has been checked.
    std::vector<std::optional<Fingerprint>> expected(set.tables.size());
    auto dropParts = [&](const StreamPlan& plan) {
        for (const std::vector<StreamLoad>& parts : plan.partsOf) {
            for (const StreamLoad& part : parts)
                c.drop(part.table);
        }
    };
    // Each repeat goes through all widths before the next begins, so a slow change in the server's
    // speed is spread over the widths instead of falling on one.
    for (int64_t run = 0; run < o.repeat; ++run) {
        for (int width : widths) {
            const StreamPlan& plan = plans[width];
            // Only the tables of the measurement under way are in the server.
            for (const SourceTable& t : set.tables)
                c.drop(t.name);
            // Recreated for each run, so the streams start on empty tables; this stays outside the
            // time that measureStreams takes.
            for (const std::vector<StreamLoad>& parts : plan.partsOf) {
                for (const StreamLoad& part : parts)
                    c.recreate(shape, part.table, key);
            }
            c.settle();
            progress(set.part + ": " + streamsMethod(width) + " ...");
            size_t tables = 0;
            for (const std::vector<StreamLoad>& parts : plan.partsOf)
                tables += parts.size();
            streams[width].add(
                measureStreams(c.server(), shape, tsv, plan.streams), 0,
                "into " + std::to_string(tables) + (tables == 1 ? " table" : " tables"));
            // The stored values are checked in the first repeat only. It covers each width, and it
            // comes before the program's run because checkCopy below needs the expected values.
            if (run == 0)
                checkParts(c, set, plan, width, expected);
            // Only the parts of the very last measurement can stay when tables are to be kept;
            // earlier ones go before the program runs.
            const bool last = run + 1 == o.repeat && width == widths.back();
            if (!(last && o.keepTables))
                dropParts(plan);

            RepeatedRuns& runs = program[width];
            // A width the program has refused is not tried again in later repeats, while its
            // streams are still measured.
            if (runs.refused())
                continue;
            c.settle();
            progress(set.part + ": " + jobsMethod(width) + " ...");
            const BatchMeasurement b = c.runProgram(
                set.part + "-jobs" + std::to_string(width),
                {files.source, ExistingTables::Overwrite, o.splitRows, o.keys}, width, total);
            // A refused run adds no time, and its tables are not checked.
            if (b.jobsRefused) {
                runs.refuse();
                continue;
            }
            runs.add(b.run, b.peakRssKb, programNote(b, "no table cut"));
            // Runs after each repeat's copy, not just the first, so a copy that differs from the
            // streams' rows stops the measurement.
            for (size_t t = 0; t < set.tables.size(); ++t) {
                c.checkCopy(shape, set.tables[t].name, *expected[t],
                            "the LOAD DATA streams' tables");
                // A run that did not keep the key would measure another copy.
                if (o.keys)
                    c.checkOnlyPrimaryKey(shape, set.tables[t].name);
            }
        }
    }
    // Removes the copies of the last program run; those of earlier runs went at the start of the
    // next width.
    if (!o.keepTables) {
        for (const SourceTable& t : set.tables)
            c.drop(t.name);
    }

    WidthSection section;
    section.title = o.keys ? set.title + "; PRIMARY KEY (ID) before the rows" : set.title;
    section.cores = cores;
    section.against = {std::nullopt, 0};
    for (int width : widths) {
        // Two lines per width, the streams before the program, in the order the widths were given.
        section.rows.push_back(
            {width,
             {streams[width].line(streamsMethod(width)), program[width].line(jobsMethod(width))}});
    }
    section.notes.push_back(
        "LOAD DATA: the rows cut into k equal shares, one stream (connection) each, every part "
        "of a table into a table of its own, so that no two streams write into one table" +
        std::string(o.keys ? ", created with PRIMARY KEY (ID) before its rows" : ""));
    if (o.keys) {
        section.notes.push_back(
            "keys: the source declares each table's ID its primary key (USER_CONSTRAINTS); the "
            "program runs with constraints=1 and creates each table with PRIMARY KEY (ID) "
            "before its rows (checked: its only index)");
    }
    section.notes.push_back(
        "/streams: the program's rows/s against the k streams' (their time / its time); /k=1: "
        "against the same line at k=1 (copy / 1 job); split_rows " +
        (o.splitRows ? withThousands(*o.splitRows) : std::string("the program's default")));
    return section;
}

}  // namespace qm::bench
