/*
 * Measures three ways of getting the sales rows and their indexes into MySQL and compares them in
 * one report section. Each round first loads the yardstick table with LOAD DATA and indexes it,
 * then has the program copy the source into a new table, then into a table that already has its
 * indexes. The first yardstick gives the fingerprint that the copies are checked against, so it
 * has to come first and stay until the last check. Checks and settling lie outside the measured
 * steps.
 */
#include "bench/sales_case.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/case_files.h"
#include "bench/reference_runs.h"
#include "bench/sales_table.h"
#include "engine/sql_text.h"

namespace qm::bench {

namespace {

namespace fs = std::filesystem;
using engine::mysqlName;

// The words in byte order, separated by blanks.
std::string sortedWords(std::vector<std::string> words) {
    // std::string compares its bytes as unsigned, which matches the binary order of the query in
    // checkIndexes. No words give an empty text, as the query's IFNULL does for a table without
    // indexes.
    std::sort(words.begin(), words.end());
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty())
            text.push_back(' ');
        text += word;
    }
    return text;
}

// The index statements the conversion issues for `shape`'s indexes (one CREATE INDEX each),
// or the same indexes in one ALTER TABLE, which reads the table once for all of them.
void createIndexes(BenchClient& client, const TableShape& shape, const std::string& table,
                   IndexBuild how) {
    std::vector<std::string> definitions;
    // Named after the source table, not `table`, so that the yardstick's indexes bear the same
    // names as the copy's and one check serves both. MySQL wants index names unique within a
    // table, so they don't clash.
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
        client.exec(sql);
        return;
    }
    for (const std::string& definition : definitions) {
        // Splits the definition before its column list to fit the table in: INDEX SALES_PROD_BIX
        // (PROD_ID) becomes CREATE INDEX SALES_PROD_BIX ON SALES (PROD_ID). The first " (" must be
        // the list's, so an index name may not contain one.
        const size_t columns = definition.find(" (");
        client.exec("CREATE " + definition.substr(0, columns) + " ON " + mysqlName(table) +
                    definition.substr(columns));
    }
}

// The table must have the shape's indexes, each once, on its columns.
void checkIndexes(BenchClient& client, const TableShape& shape, const std::string& table) {
    // One word per index column, such as SALES_PROD_BIX(1:PROD_ID), with places counted from 1
    // like SEQ_IN_INDEX. The query builds the same text, so the two formats have to change
    // together.
    std::vector<std::string> wanted;
    for (const SourceIndex& index : shape.indexes) {
        for (size_t i = 0; i < index.columns.size(); ++i)
            wanted.push_back(sourceIndexName(shape.sourceTable, index) + "(" +
                             std::to_string(i + 1) + ":" + index.columns[i] +
                             (index.unique ? ",unique)" : ")"));
    }
    const std::string expected = sortedWords(std::move(wanted));
    // Sorted by bytes, as std::sort sorts the expected ones, whatever the server's collation.
    const std::string found =
        client
            .firstRow(
                "SELECT IFNULL(GROUP_CONCAT(e ORDER BY CAST(e AS BINARY) SEPARATOR ' '),'') FROM "
                "(SELECT CONCAT(INDEX_NAME,'(',SEQ_IN_INDEX,':',COLUMN_NAME,"
                "IF(NON_UNIQUE,')',',unique)')) e FROM information_schema.STATISTICS WHERE "
                "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
                client.literal(table) + ") indexes")
            .at(0);
    // A missing or extra index changes the text too. GROUP_CONCAT cuts its result at
    // group_concat_max_len, 1 024 bytes by default; the five sales indexes take 137.
    if (found != expected)
        throw std::runtime_error(table + " has the indexes \"" + found + "\", not \"" + expected +
                                 "\"");
}

}  // namespace

ReportSection measureSales(ParallelContext& c) {
    const ParallelOptions& o = c.options();
    const TableShape& shape = salesShape();
    const int64_t rows = o.salesRows;
    const std::string table = shape.sourceTable;
    const std::string yardstick = table + "_LOADDATA";
    const size_t indexes = shape.indexes.size();

    const CaseFiles files(o.work, "sales", {{&shape, table, rows}}, shape, rows);
    const fs::path& source = files.source;
    const fs::path& tsv = files.tsv;

    RepeatedRuns loadThenIndex;
    std::vector<std::pair<double, double>> parts;  // rows, indexes: seconds of each run
    RepeatedRuns newTable;
    RepeatedRuns indexedTable;
    std::optional<Fingerprint> expected;
    for (int64_t k = 0; k < o.repeat; ++k) {
        c.recreate(shape, yardstick);
        c.settle();
        progress("sales: LOAD DATA LOCAL INFILE, then the indexes ...");
        Measurement total;
        double loadSeconds = 0;
        double indexSeconds = 0;
        // One measurement around both steps, with the two part times taken inside it. The row
        // count is set afterwards because measureLoadData puts its own into a Measurement of which
        // just the seconds are kept.
        measureInto(total, c.server().pid, [&] {
            loadSeconds = measureLoadData(c.client(), shape, tsv, yardstick, rows).seconds;
            indexSeconds =
                secondsFor([&] { createIndexes(c.client(), shape, yardstick, o.indexBuild); });
        });
        total.rows = rows;
        loadThenIndex.add(total);
        parts.emplace_back(loadSeconds, indexSeconds);
        // The first load has passed measureLoadData's checks on row count and warnings, so it can
        // serve as the reference for the copies of all rounds.
        if (!expected) {
            checkIndexes(c.client(), shape, yardstick);
            expected = fingerprint(c.client(), shape, yardstick);
        }

        c.drop(table);
        c.settle();
        progress("sales: quillmere-batch into a new table ...");
        const BatchMeasurement created =
            c.runProgram("sales-new", {source, ExistingTables::Overwrite, {}}, 1, rows);
        newTable.add(created.run, created.peakRssKb);
        c.checkCopy(shape, table, *expected, yardstick);
        checkIndexes(c.client(), shape, table);

        // The indexes go onto the still empty table, one statement each whatever o.indexBuild
        // says, and before the settling, so the run pays for keeping them up to date and not for
        // creating them.
        c.recreate(shape, table);
        createIndexes(c.client(), shape, table, IndexBuild::OneStatementEach);
        c.settle();
        progress("sales: quillmere-batch into the indexed table (Merge) ...");
        const BatchMeasurement merged =
            c.runProgram("sales-merge", {source, ExistingTables::Merge, {}}, 1, rows);
        indexedTable.add(merged.run, merged.peakRssKb);
        c.checkCopy(shape, table, *expected, yardstick);
        checkIndexes(c.client(), shape, table);
    }
    if (!o.keepTables) {
        c.drop(table);
        c.drop(yardstick);
    }

    const std::string statements = o.indexBuild == IndexBuild::OneAlterTable
                                       ? "one ALTER TABLE"
                                       : std::to_string(indexes) + " CREATE INDEX";
    ReportSection section;
    section.title = "Sales (SALES, like SH.SALES: 7 columns, " + std::to_string(indexes) +
                    " single-column indexes), " + withThousands(rows) + " rows";
    ReportLine a = loadThenIndex.line("(a) LOAD DATA LOCAL, then " + statements);
    // The split is that of the median run itself, not a median of each part, so the two times
    // belong together. parts has to hold a run, so o.repeat must be at least 1.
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

}  // namespace qm::bench
