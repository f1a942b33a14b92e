// Checks of the parallel benchmark's own parts: how the yardstick cuts rows into streams,
// how a stream finds its rows in the LOAD DATA file, how parts of a table are added up to
// be compared with its copy, what it reads from the program's log, and its report's ratios.
// A fault here would load other rows than it claims, or compare the wrong figures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "bench/batch_run.h"
#include "bench/lob_table.h"
#include "bench/parallel_options.h"
#include "bench/parse_options_for_tests.h"
#include "bench/stream_shares.h"
#include "bench/table_fingerprint.h"
#include "bench/test_temp_dir.h"
#include "bench/tsv_file.h"
#include "bench/tsv_row_index.h"
#include "bench/width_report.h"

namespace qm::bench {
namespace {

namespace fs = std::filesystem;

struct SharesCase {
    const char* label;
    std::vector<int64_t> tables;
    int streams;
};

class Shares : public ::testing::TestWithParam<SharesCase> {};

// Every row of every table in exactly one share, in order; the shares of one size give or
// take a row, so that no stream of the yardstick waits for another.
TEST_P(Shares, EveryRowOnceAndSharesOfOneSize) {
    const SharesCase& c = GetParam();
    const auto shares = cutIntoShares(c.tables, c.streams);
    ASSERT_EQ(shares.size(), static_cast<size_t>(c.streams));
    const int64_t total = std::accumulate(c.tables.begin(), c.tables.end(), int64_t{0});
    size_t table = 0;
    int64_t next = 1;  // the row of `table` the next segment must begin with
    int64_t smallest = total;
    int64_t largest = 0;
    for (const std::vector<Segment>& share : shares) {
        int64_t rows = 0;
        for (const Segment& s : share) {
            if (next > c.tables[table]) {
                ++table;
                next = 1;
            }
            ASSERT_EQ(s.table, table);
            ASSERT_EQ(s.first, next);
            ASSERT_LE(s.first, s.last);
            ASSERT_LE(s.last, c.tables[table]);
            next = s.last + 1;
            rows += s.rows();
        }
        smallest = std::min(smallest, rows);
        largest = std::max(largest, rows);
    }
    EXPECT_EQ(table, c.tables.size() - 1);
    EXPECT_EQ(next, c.tables.back() + 1);
    EXPECT_LE(largest - smallest, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shares,
    ::testing::Values(SharesCase{"one_table_one_stream", {1000}, 1},
                      SharesCase{"one_table_seven_streams", {1000}, 7},
                      SharesCase{"equal_tables_four", {300, 300, 300, 300, 300, 300, 300, 300}, 4},
                      SharesCase{"uneven_eight", {125, 125, 125, 125, 125, 125, 125, 1000}, 8},
                      SharesCase{"uneven_three", {7, 1, 1, 50, 2}, 3},
                      SharesCase{"more_streams_than_rows", {2, 1}, 5}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Shares, EqualTablesStayWholeWhenTheCutsFallBetweenThem) {
    const std::vector<int64_t> eight(8, 250);
    for (int streams : {1, 2, 4, 8}) {
        SCOPED_TRACE(streams);
        for (const std::vector<Segment>& share : cutIntoShares(eight, streams)) {
            ASSERT_EQ(share.size(), static_cast<size_t>(8 / streams));
            for (const Segment& s : share)
                EXPECT_EQ(s.rows(), 250);
        }
    }
}

TEST(Shares, RefusesNoStreamNoTableAndAnEmptyTable) {
    EXPECT_THROW(cutIntoShares({10}, 0), std::invalid_argument);
    EXPECT_THROW(cutIntoShares({}, 2), std::invalid_argument);
    EXPECT_THROW(cutIntoShares({10, 0}, 2), std::invalid_argument);
}

// Each part of a table gets a table of its own, so two streams never write into one table,
// and a table's parts hold exactly its rows.
TEST(StreamPlanOfTables, PartsOfATableEachIntoATableOfTheirOwn) {
    const StreamPlan plan = planStreams({{"SMALL", 10}, {"BIG", 80}}, 3);
    ASSERT_EQ(plan.streams.size(), 3u);
    EXPECT_EQ(plan.streams[0], (std::vector<StreamLoad>{{"SMALL_LD1", 1, 10}, {"BIG_LD1", 1, 20}}));
    EXPECT_EQ(plan.streams[1], (std::vector<StreamLoad>{{"BIG_LD2", 21, 50}}));
    EXPECT_EQ(plan.streams[2], (std::vector<StreamLoad>{{"BIG_LD3", 51, 80}}));
    ASSERT_EQ(plan.partsOf.size(), 2u);
    EXPECT_EQ(plan.partsOf[0], (std::vector<StreamLoad>{{"SMALL_LD1", 1, 10}}));
    EXPECT_EQ(plan.partsOf[1], (std::vector<StreamLoad>{
                                   {"BIG_LD1", 1, 20}, {"BIG_LD2", 21, 50}, {"BIG_LD3", 51, 80}}));
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// LOB rows hold line feeds, tabs and backslashes: only the line feeds that end rows may
// count, or a stream would send half a row. Found from every kept place, and between them.
TEST(TsvRows, ASliceIsExactlyTheLinesOfItsRows) {
    TempDir dir;
    const fs::path file = dir.path() / "lob.tsv";
    constexpr int64_t kRows = 5;
    writeTsvFile(file, lobShape(), kRows);
    const std::string text = fileText(file);
    for (int64_t step : {1, 3, 4096}) {
        const TsvRowIndex index(file, step);
        ASSERT_EQ(index.rows(), kRows);
        for (int64_t first = 1; first <= kRows; ++first) {
            for (int64_t last = first; last <= kRows; ++last) {
                SCOPED_TRACE("step " + std::to_string(step) + ", rows " + std::to_string(first) +
                             ".." + std::to_string(last));
                std::string expected;
                RowFields row;
                for (int64_t id = first; id <= last; ++id) {
                    lobShape().makeRow(id, row);
                    appendTsvRow(expected, row);
                }
                const RowSlice slice = index.slice(first, last);
                EXPECT_EQ(slice.file, file);
                ASSERT_LE(slice.begin, slice.end);
                ASSERT_LE(slice.end, text.size());
                ASSERT_TRUE(text.compare(slice.begin, slice.end - slice.begin, expected) == 0);
            }
        }
        EXPECT_THROW(index.slice(0, 2), std::out_of_range);
        EXPECT_THROW(index.slice(3, 2), std::out_of_range);
        EXPECT_THROW(index.slice(4, kRows + 1), std::out_of_range);
    }
}

TEST(TsvRows, ALastLineWithoutItsLineFeedIsARowAndAMissingFileAnError) {
    TempDir dir;
    const fs::path file = dir.path() / "cut.tsv";
    std::ofstream(file, std::ios::binary) << "1\ta\n2\tb";
    const TsvRowIndex index(file, 1);
    ASSERT_EQ(index.rows(), 2);
    EXPECT_EQ(index.slice(2, 2).begin, 4u);
    EXPECT_EQ(index.slice(2, 2).end, 7u);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "";
    EXPECT_EQ(TsvRowIndex(file).rows(), 0);
    EXPECT_THROW(TsvRowIndex(dir.path() / "missing.tsv"), std::runtime_error);
}

TEST(FingerprintSum, CountsAndChecksumsAddUpWithoutLimit) {
    EXPECT_EQ((Fingerprint{2, "999"} + Fingerprint{3, "1"}), (Fingerprint{5, "1000"}));
    EXPECT_EQ((Fingerprint{0, "0"} + Fingerprint{0, "0"}), (Fingerprint{0, "0"}));
    // Beyond 64 bits: the server's SUM is a DECIMAL.
    EXPECT_EQ(
        (Fingerprint{1, "18446744073709551615"} + Fingerprint{1, "18446744073709551615"}).checksum,
        "36893488147419103230");
    EXPECT_THROW(Fingerprint{} + Fingerprint{}, std::invalid_argument);
    EXPECT_THROW((Fingerprint{1, "12a"} + Fingerprint{1, "1"}), std::invalid_argument);
}

TEST(ProgramLog, TheTablesCutIntoRangesAreReadAsTheLogSaysThem) {
    TempDir dir;
    const fs::path log = dir.path() / "run.log";
    std::ofstream(log, std::ios::binary)
        << "Start time:01/02/27 14:58:37\r\n\r\nCreate table BENCH_H...Done\r\n"
           "Table BENCH_H is copied in 2 ranges of rowid at once\r\n"
           "Table SALES is copied in 16 ranges of its key SALE_ID at once\r\n"
           "Table EMP is copied in one stream: it has a single key value\r\n"
           "Insert table BENCH_H 1000000 Rows ...Done\r\n";
    EXPECT_EQ(tablesCut(log), "BENCH_H 2, SALES 16");
    std::ofstream(log, std::ios::binary | std::ios::trunc) << "Insert table BENCH 10 Rows\n";
    EXPECT_EQ(tablesCut(log), "");
    EXPECT_EQ(tablesCut(dir.path() / "missing.log"), "");
}

ReportLine measured(double seconds, int64_t rows) {
    Measurement m;
    m.seconds = seconds;
    m.rows = rows;
    return {"m", m, 0, {}};
}

TEST(WidthReport, RatiosAreAgainstTheStreamsOfTheSameWidthAndTheSameLineAtWidthOne) {
    WidthSection section;
    section.against = {std::nullopt, 0};
    section.rows.push_back({1, {measured(10, 100), measured(8, 100)}});
    section.rows.push_back({4, {measured(4, 100), {"not run", std::nullopt, 0, "not measured"}}});
    section.rows.push_back({8, {measured(2, 100), measured(5, 100)}});
    EXPECT_DOUBLE_EQ(*widthRatio(section, 0, 1, false), 10.0 / 8.0);
    EXPECT_DOUBLE_EQ(*widthRatio(section, 2, 1, false), 2.0 / 5.0);
    EXPECT_DOUBLE_EQ(*widthRatio(section, 2, 1, true), 8.0 / 5.0);
    EXPECT_DOUBLE_EQ(*widthRatio(section, 1, 0, true), 10.0 / 4.0);
    EXPECT_FALSE(widthRatio(section, 1, 1, false));
    EXPECT_FALSE(widthRatio(section, 1, 1, true));
    EXPECT_FALSE(widthRatio(section, 2, 0, false));  // the streams have nothing to be against
    section.rows.erase(section.rows.begin());
    EXPECT_FALSE(widthRatio(section, 1, 1, true));  // no width 1 measured
}

// The median run stands for the runs, with its own note (the tables it cut), the highest
// peak memory of all and every run's time.
TEST(RepeatedRunsLine, TheMedianRunWithItsNoteTheHighestPeakAndEveryTime) {
    RepeatedRuns runs;
    for (const auto& [seconds, peak, note] :
         {std::tuple<double, long, const char*>{3.0, 100, "cut: A 2"},
          {1.0, 300, "no table cut"},
          {2.0, 200, "cut: B 2"}}) {
        Measurement m;
        m.seconds = seconds;
        m.rows = 10;
        runs.add(m, peak, note);
    }
    const ReportLine line = runs.line("method");
    ASSERT_TRUE(line.run);
    EXPECT_EQ(line.run->seconds, 2.0);
    EXPECT_EQ(line.peakRssKb, 300);
    EXPECT_EQ(line.note, "cut: B 2; runs 1.00 2.00 3.00 s");

    RepeatedRuns once;
    Measurement m;
    m.seconds = 4.0;
    once.add(m);
    EXPECT_EQ(once.line("method").note, "");
    RepeatedRuns refused;
    refused.refuse();
    EXPECT_FALSE(refused.line("method").run);
}

ParallelOptions parse(std::vector<std::string> args) {
    return parseWith(std::move(args));
}

TEST(ParallelCommandLine, WidthsRiseOnceAndWrongValuesAreRefused) {
    const ParallelOptions o =
        parse({"--widths", "8,2,2,1", "--small-rows", "10", "--only", "writers,uneven"});
    EXPECT_EQ(o.widths, (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(o.smallRows, 10);
    EXPECT_EQ(o.parts, (std::set<std::string>{"uneven", "writers"}));
    EXPECT_EQ(parse({}).widths, (std::vector<int>{1, 2, 4, 8}));
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--widths", "0"},
                                                  {"--widths", "2,,4"},
                                                  {"--widths", "65"},
                                                  {"--rows", "-5"},
                                                  {"--only", "four"},
                                                  {"--big-rows"},
                                                  {"--jobs", "2"}}) {
        EXPECT_THROW(parse(wrong), std::invalid_argument) << wrong[0];
    }
}

// --keys changes the three cases at every width only: alone it measures those, and a part
// named with --only is measured as named.
TEST(ParallelCommandLine, KeysMeasureTheThreeWidthCasesUnlessOnlyNamesOthers) {
    EXPECT_FALSE(parse({}).keys);
    const ParallelOptions keyed = parse({"--keys"});
    EXPECT_TRUE(keyed.keys);
    EXPECT_EQ(keyed.parts, (std::set<std::string>{"big", "equal", "uneven"}));
    const ParallelOptions some = parse({"--only", "big,writers", "--keys"});
    EXPECT_TRUE(some.keys);
    EXPECT_EQ(some.parts, (std::set<std::string>{"big", "writers"}));
    EXPECT_EQ(parse({"--keys", "--only", "equal"}).parts, std::set<std::string>{"equal"});
}

}  // namespace
}  // namespace qm::bench
