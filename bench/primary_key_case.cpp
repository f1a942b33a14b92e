/*
 * Loads the same rows into a table by several routes and turns the timings into report lines,
 * comparisons and notes. measurePrimaryKey hands each entry of keyCases to measureCase, which
 * writes the input files once and then repeats every route. A route creates its table, settles,
 * times the load and checks the result before the next one starts. The first table filled in a
 * case supplies the fingerprint that the case's later tables are held to. KeyRuns keeps the
 * repeats of one route until its median line is asked for.
 */
#include "bench/primary_key_case.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/case_files.h"
#include "bench/reference_runs.h"
#include "bench/row_order.h"
#include "bench/stored_rows.h"
#include "engine/sql_text.h"

namespace qm::bench {

namespace {

using engine::mysqlName;

void createTable(ParallelContext& c, const TableShape& shape, const std::string& table,
                 bool withKey) {
    // The (c1) route leaves its table standing, so this drop is what lets (c2) create the same
    // name again without a key.
    c.drop(table);
    c.client().exec(createTableSql(shape, table, withKey ? shape.key : std::string()));
}

// The statement that gives a filled table its key; InnoDB builds the table anew, clustered
// by that key.
void addPrimaryKey(BenchClient& client, const TableShape& shape, const std::string& table) {
    client.exec("ALTER TABLE " + mysqlName(table) + " ADD PRIMARY KEY (" + mysqlName(shape.key) +
                ")");
}

// The runs of one method, with the seconds of the rows and of the ALTER TABLE of each run
// when the method has one.
class KeyRuns {
public:
    // Without `parts` the route has no ALTER TABLE, and its two columns stay empty in the report.
    void add(const Measurement& m, long peakRssKb = 0, std::string note = {},
             std::optional<std::pair<double, double>> parts = std::nullopt) {
        runs_.add(m, peakRssKb, std::move(note));
        // Pushed even when empty: parts_ must grow in step with runs_, since line() uses a run's
        // index for both.
        parts_.push_back(parts);
    }
    KeyLine line(std::string method) const {
        // The parts come from the median run itself and are not medians of their own, so they
        // belong to the total beside them. Runs of 10+2, 11+4 and 8+8 seconds total 12, 15 and 16:
        // the line shows 15 with 11 and 4, where separate medians would give 10 and 4.
        KeyLine key{runs_.line(std::move(method)), std::nullopt};
        if (key.line.run)
            key.parts = parts_[runs_.medianIndex()];
        return key;
    }

private:
    RepeatedRuns runs_;
    std::vector<std::optional<std::pair<double, double>>> parts_;
};

// `a` and then `b` as one measurement: their seconds and processor times added.
Measurement followedBy(Measurement a, const Measurement& b) {
    // The row count stays that of `a`, so a second step that carries no rows of its own does not
    // disturb later ratios.
    a.seconds += b.seconds;
    a.cpu.client += b.cpu.client;
    // A negative server time means there is no figure, and one missing part makes the sum missing
    // too: 3.0 and -1 give -1, not 2.0.
    a.cpu.server = a.cpu.server >= 0 && b.cpu.server >= 0 ? a.cpu.server + b.cpu.server : -1;
    return a;
}

// One job copies the table whole: of programNote, only what it says of the memory.
std::string memoryNote(const BatchMeasurement& b) {
    // A peak of 0 stands for no usable reading; only then is the note written. The division drops
    // the fraction of a megabyte.
    if (b.peakRssKb != 0)
        return {};
    return "peak RSS hidden by the benchmark's own " + std::to_string(b.forkRssKb / 1024) +
           " MB at the fork";
}

std::string orderText(const KeyCase& k) {
    return k.shuffled ? "shuffled key order" : "key order";
}

// The LOAD DATA routes fill tables with a suffix, while the program's two routes share the source
// table's own name and therefore have to follow one another.
KeyTable measureCase(ParallelContext& c, const KeyCase& k) {
    const ParallelOptions& o = c.options();
    const TableShape& shape = keyCaseShape(k);
    const int64_t rows = k.rows;
    const std::string table = shape.sourceTable;
    const std::string keyFirst = table + "_KEYFIRST";
    const std::string keyAfter = table + "_KEYAFTER";
    const std::string what = table + " " + withThousands(rows) + " rows, " + orderText(k);
    // The order is only needed to write the files: kept, it would hide the program's memory
    // behind the benchmark's own at the fork.
    const CaseFiles files = [&] {
        // An empty order stands for key order, so no id list is built for unshuffled rows.
        const std::vector<int64_t> order = k.shuffled ? shuffledIds(rows) : std::vector<int64_t>{};
        return CaseFiles(
            o.work,
            "primary-key " + shape.name + (k.shuffled ? "-shuffled " : " ") + std::to_string(rows),
            {{&shape, table, rows, order}}, shape, rows, order);
    }();
    // The target exists before the program starts, with or without its key, so both program routes
    // merge into it.
    const BatchSettings merge{files.source, ExistingTables::Merge, {}};

    KeyRuns created;
    KeyRuns added;
    KeyRuns programKeyed;
    KeyRuns programAdded;
    std::optional<Fingerprint> expected;
    auto check = [&](const std::string& target) {
        // True only for (a) in the first run: its rows are compared with the shape by sample, and
        // its fingerprint then serves every later table of this case.
        if (!expected) {
            checkStoredRows(c.client(), shape, target, sampleIds(rows));
            expected = fingerprint(c.client(), shape, target);
        } else {
            c.checkCopy(shape, target, *expected, "the first table of " + what);
        }
        // Every route must end with the key in place, so for (b) and (c2) the check has to come
        // after the ALTER TABLE.
        c.checkOnlyPrimaryKey(shape, target);
    };
    auto done = [&](const std::string& target, bool last) {
        // With keepTables only the last run's tables stay; earlier runs still drop theirs, because
        // the next run uses the same names.
        if (!(last && o.keepTables))
            c.drop(target);
    };
    for (int64_t run = 0; run < o.repeat; ++run) {
        const bool last = run + 1 == o.repeat;
        createTable(c, shape, keyFirst, true);
        // Creating and settling come before the measurement, so neither counts in the route's
        // seconds.
        c.settle();
        progress("primary-key: " + what + ": (a) LOAD DATA into the keyed table ...");
        created.add(measureLoadData(c.client(), shape, files.tsv, keyFirst, rows));
        check(keyFirst);
        done(keyFirst, last);

        createTable(c, shape, keyAfter, false);
        c.settle();
        progress("primary-key: " + what + ": (b) LOAD DATA, then ADD PRIMARY KEY ...");
        Measurement both;
        double loadSeconds = 0;
        double alterSeconds = 0;
        // The outer measurement spans load and ALTER TABLE, giving one total and one processor
        // time for the route; the inner timings only split it.
        measureInto(both, c.server().pid, [&] {
            loadSeconds = measureLoadData(c.client(), shape, files.tsv, keyAfter, rows).seconds;
            alterSeconds = secondsFor([&] { addPrimaryKey(c.client(), shape, keyAfter); });
        });
        // Set by hand, because timeRatio refuses lines whose row counts differ and (b)/(a) would
        // then read as not measured.
        both.rows = rows;
        added.add(both, 0, {}, std::make_pair(loadSeconds, alterSeconds));
        check(keyAfter);
        done(keyAfter, last);

        if (!o.keyProgram)
            continue;
        createTable(c, shape, table, true);
        c.settle();
        progress("primary-key: " + what + ": (c1) quillmere-batch, Merge into the keyed table ...");
        const BatchMeasurement keyed = c.runProgram("primary-key-keyed", merge, 1, rows);
        programKeyed.add(keyed.run, keyed.peakRssKb, memoryNote(keyed));
        // No done() here: the table is replaced by the keyless one below, so even with keepTables
        // the table left at the end is that of (c2).
        check(table);

        createTable(c, shape, table, false);
        c.settle();
        progress("primary-key: " + what +
                 ": (c2) quillmere-batch, Merge into the keyless table, then ADD PRIMARY KEY ...");
        const BatchMeasurement keyless = c.runProgram("primary-key-keyless", merge, 1, rows);
        // The copy and the ALTER TABLE are measured apart and joined by followedBy; the peak
        // memory is the copy's alone.
        Measurement alter;
        measureInto(alter, c.server().pid, [&] { addPrimaryKey(c.client(), shape, table); });
        programAdded.add(followedBy(keyless.run, alter), keyless.peakRssKb, memoryNote(keyless),
                         std::make_pair(keyless.run.seconds, alter.seconds));
        check(table);
        done(table, last);
    }

    KeyTable result;
    result.title = table + " (" + (k.shape == "sales" ? "like SH.SALES, " : "typical shape, ") +
                   "key " + shape.key + "), " + withThousands(rows) + " rows in " + orderText(k);
    const std::string key = "PRIMARY KEY (" + shape.key + ")";
    result.lines.push_back(created.line("(a) CREATE TABLE with " + key + "; LOAD DATA"));
    result.lines.push_back(added.line("(b) CREATE TABLE, no key; LOAD DATA; ADD " + key));
    result.comparisons = {{1, 0}};
    if (o.keyProgram) {
        result.lines.push_back(
            programKeyed.line("(c1) quillmere-batch, Merge into the keyed table"));
        result.lines.push_back(
            programAdded.line("(c2) quillmere-batch, Merge into the keyless; ADD PRIMARY KEY"));
        // Against LOAD DATA into the keyed table, and the program's own two ways.
        result.comparisons.insert(result.comparisons.end(), {{2, 0}, {3, 0}, {3, 2}});
    }
    return result;
}

}  // namespace

// measureCase asks for the shape first, so an unknown name throws before that case has written a
// file or created a table.
const TableShape& keyCaseShape(const KeyCase& keyCase) {
    if (keyCase.shape == "typical")
        return typicalShape();
    if (keyCase.shape == "sales")
        return keyedSalesShape();
    throw std::invalid_argument("no key case for the shape '" + keyCase.shape + "'");
}

KeySection measurePrimaryKey(ParallelContext& c, unsigned cores) {
    const ParallelOptions& o = c.options();
    KeySection section;
    section.cores = cores;
    section.title =
        "Primary key before the rows (a) or added after them (b): LOAD DATA LOCAL "
        "INFILE, one stream" +
        std::string(o.keyProgram ? "; (c) quillmere-batch, 1 job, Merge" : "");
    for (const KeyCase& k : o.keyCases)
        section.tables.push_back(measureCase(c, k));
    // The columns are read by position in the server note below, so a change to this list must be
    // made there too.
    const std::vector<std::string> settings = c.client().firstRow(
        "SELECT @@innodb_buffer_pool_size, @@innodb_log_file_size, @@innodb_sort_buffer_size, "
        "@@innodb_flush_log_at_trx_commit, @@innodb_doublewrite");
    section.notes.push_back(
        "seconds: the median run; load s and ALTER s: the rows (LOAD DATA, or the program's "
        "copy), then ALTER TABLE ... ADD PRIMARY KEY, in that run; /(a): time against (a), "
        "above 1 slower");
    section.notes.push_back(
        "(a) and (c1): the table created with its PRIMARY KEY before the rows; (b) and (c2): "
        "created without any key or index, the key added after the rows (the table is rebuilt)");
    const bool sales = std::any_of(o.keyCases.begin(), o.keyCases.end(),
                                   [](const KeyCase& k) { return k.shape == "sales"; });
    if (sales)
        section.notes.push_back(
            "SALES: SH.SALES has no primary key (its five dimensions do not tell its rows apart), "
            "so the keyed form puts a row id SALE_ID (1, 2, ... as a sequence fills it) before "
            "its 7 columns; no other index");
    section.notes.push_back("server: innodb_buffer_pool_size " + settings.at(0) +
                            ", innodb_log_file_size " + settings.at(1) +
                            ", innodb_sort_buffer_size " + settings.at(2) +
                            ", innodb_flush_log_at_trx_commit " + settings.at(3) +
                            ", innodb_doublewrite " + settings.at(4));
    return section;
}

}  // namespace qm::bench
