/*
 * Measures four ways of filling one table at each width: plain load streams into a keyless and a
 * keyed table, then the program making a new table and merging into a keyed one. The very first
 * stream load yields the fingerprint that all later copies are checked against, so the streams
 * must come before the program. Runs gather per width over the repeats, and only after the last
 * repeat are they turned into the lines of the section.
 */
#include "bench/writers_case.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "bench/case_files.h"
#include "bench/stored_rows.h"
#include "bench/stream_loads.h"
#include "bench/stream_shares.h"
#include "engine/sql_text.h"

namespace qm::bench {

namespace {

constexpr const char* kKeyless = "BENCH_NOKEY";
constexpr const char* kKeyed = "BENCH_PK";

std::string streamsMethod(char label, int width, const char* into) {
    // Width 1 takes the singular: label 'a' with "no key" gives "(a) LOAD DATA, 1 stream, no key".
    return std::string("(") + label + ") LOAD DATA, " + std::to_string(width) +
           (width == 1 ? " stream, " : " streams, ") + into;
}

// Before the rows: the empty table gets its clustered key.
void addPrimaryKey(ParallelContext& c, const std::string& table) {
    c.client().exec("ALTER TABLE " + engine::mysqlName(table) + " ADD PRIMARY KEY (" +
                    engine::mysqlName("ID") + ")");
}

}  // namespace

WidthSection measureWriters(ParallelContext& c, const std::vector<int>& widths, unsigned cores) {
    const ParallelOptions& o = c.options();
    const TableShape& shape = typicalShape();
    // Without a row count of its own the case takes bigRows. The split threshold below is a
    // sixteenth of it: 1,000,000 rows give 62,500, while 10 rows would give 0 and are raised to 1.
    const int64_t rows = o.writersRows.value_or(o.bigRows);
    const std::string table = shape.sourceTable;
    // Low enough that the table is cut with any number of jobs.
    const int64_t splitRows = std::max<int64_t>(1, rows / 16);
    const CaseFiles files(o.work, "writers", {{&shape, table, rows}}, shape, rows);
    const TsvRowIndex tsv(files.tsv);

    // Keyed by width, so that the repeats of one width add up in one entry although other widths
    // are measured in between.
    std::map<int, RepeatedRuns> keyless;
    std::map<int, RepeatedRuns> keyed;
    std::map<int, RepeatedRuns> program;
    std::map<int, RepeatedRuns> merged;
    // Empty until the first load has been checked; the program's copies dereference it without a
    // test, relying on the keyless load that precedes them in each round.
    std::optional<Fingerprint> expected;
    // k streams into one table: the key ranges of cutIntoShares, one statement each.
    auto loadInto = [&](const std::string& target, int width) {
        std::vector<std::vector<StreamLoad>> streams;
        // Each share becomes one stream, and each segment in it one load of the IDs first to last,
        // all into the same target.
        for (const std::vector<Segment>& share : cutIntoShares({rows}, width)) {
            std::vector<StreamLoad>& stream = streams.emplace_back();
            for (const Segment& s : share)
                stream.push_back({target, s.first, s.last});
        }
        c.settle();
        const Measurement m = measureStreams(c.server(), shape, tsv, streams);
        // The reference is checked against the source's sample rows before its fingerprint is
        // taken, since an error in it would otherwise pass into every later comparison. This
        // happens once for the whole case, not once per width.
        if (!expected) {
            checkStoredRows(c.client(), shape, target, sampleIds(rows));
            expected = fingerprint(c.client(), shape, target);
        }
        c.checkCopy(shape, target, *expected, "the first stream's table");
        return m;
    };
    // The repeats are the outer loop, so the runs of one width are spread over the case instead of
    // following each other directly.
    for (int64_t run = 0; run < o.repeat; ++run) {
        for (int width : widths) {
            // With keepTables, the yardstick tables stay only from the final width of the final
            // repeat; earlier ones are dropped to keep the server's contents alike for each
            // measurement.
            const bool last = run + 1 == o.repeat && width == widths.back();
            // Only the table of the measurement under way is in the server.
            c.drop(table);
            const std::string streams =
                std::to_string(width) + (width == 1 ? " stream" : " streams at once");
            progress("writers: " + streams + " into one keyless table ...");
            c.recreate(shape, kKeyless);
            keyless[width].add(loadInto(kKeyless, width));
            if (!(last && o.keepTables))
                c.drop(kKeyless);

            progress("writers: " + streams + " into one keyed table ...");
            c.recreate(shape, kKeyed);
            // The key is added before loadInto starts measuring, so the time of the ALTER TABLE is
            // not counted, but the upkeep of the key during the load is.
            addPrimaryKey(c, kKeyed);
            keyed[width].add(loadInto(kKeyed, width));
            if (!(last && o.keepTables))
                c.drop(kKeyed);

            // Once the jobs were refused at this width, later repeats skip both program
            // measurements; the two stream loads above still run.
            RepeatedRuns& runs = program[width];
            if (runs.refused())
                continue;
            c.settle();
            progress("writers: " + jobsMethod(width) + " ...");
            const BatchMeasurement b =
                c.runProgram("writers-jobs" + std::to_string(width),
                             {files.source, ExistingTables::Overwrite, splitRows}, width, rows);
            // A refused run has no figures to add and no copy to check. Leaving here skips the
            // merge too, which would ask for the same number of jobs.
            if (b.jobsRefused) {
                runs.refuse();
                continue;
            }
            runs.add(b.run, b.peakRssKb, programNote(b, "not cut"));
            c.checkCopy(shape, table, *expected, kKeyless);

            // The program keeps a merged table as it is, its key included.
            c.recreate(shape, table);
            // Again outside the measured time: the merge must find an empty table that already has
            // its key, to be comparable with the keyed streams.
            addPrimaryKey(c, table);
            c.settle();
            progress("writers: " + jobsMethod(width) + ", Merge into the keyed table ...");
            const BatchMeasurement k =
                c.runProgram("writers-merge-jobs" + std::to_string(width),
                             {files.source, ExistingTables::Merge, splitRows}, width, rows);
            merged[width].add(k.run, k.peakRssKb, programNote(k, "not cut"));
            c.checkCopy(shape, table, *expected, kKeyless);
        }
    }
    if (!o.keepTables)
        c.drop(table);

    WidthSection section;
    section.title = "Writers per table: " + withThousands(rows) +
                    " rows (BENCH, typical shape) into ONE table, cut into k ranges of ID";
    section.cores = cores;
    section.against = {std::nullopt, std::nullopt, 0, 1};
    for (int width : widths) {
        section.rows.push_back(
            {width,
             {keyless[width].line(streamsMethod('a', width, "no key")),
              keyed[width].line(streamsMethod('b', width, "PRIMARY KEY (ID)")),
              program[width].line("(c) " + jobsMethod(width) + ", new table"),
              merged[width].line("(d) " + jobsMethod(width) + ", Merge, PRIMARY KEY")}});
    }
    section.notes.push_back(
        "(a) into a table without any key or index; (b) into a table whose PRIMARY KEY (ID) "
        "exists before the rows; each stream a range of ID on a connection of its own");
    section.notes.push_back(
        "(c) the program into a new table (no key while its rows load); (d) "
        "Merge into the table made beforehand with its PRIMARY KEY (ID); "
        "both with split_rows " +
        withThousands(splitRows) + ", the line says how the program cut it");
    section.notes.push_back(
        "/streams: (c) against (a), (d) against (b) at the same k; /k=1: against the same line "
        "at k=1");
    return section;
}

}  // namespace qm::bench
