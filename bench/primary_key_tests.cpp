// Checks of the primary-key part's own pieces: the shuffled order its rows go in (each row
// once, the same order every run, and really not the key's), the files written in that
// order, the keyed sales rows, its command line and the ratios and verdicts it prints. A
// fault here would load other rows, or in another order, than the report says, or name the
// wrong way the faster.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "bench/parallel_options.h"
#include "bench/parse_options_for_tests.h"
#include "bench/primary_key_report.h"
#include "bench/row_order.h"
#include "bench/sample_source_file.h"
#include "bench/table_shape.h"
#include "bench/test_temp_dir.h"
#include "bench/tsv_file.h"
#include "db/driver.h"

namespace qm::bench {
namespace {

namespace fs = std::filesystem;

TEST(ShuffledIds, EveryIdOnceTheSameOrderEveryTimeAndNotTheKeys) {
    for (int64_t rows : {int64_t{1}, int64_t{2}, int64_t{7}, int64_t{100'000}}) {
        SCOPED_TRACE(rows);
        const std::vector<int64_t> ids = shuffledIds(rows);
        EXPECT_EQ(shuffledIds(rows), ids);
        std::vector<int64_t> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int64_t> keys(static_cast<size_t>(rows));
        std::iota(keys.begin(), keys.end(), int64_t{1});
        EXPECT_EQ(sorted, keys);
    }
    EXPECT_TRUE(shuffledIds(0).empty());

    // Far from key order: few ids keep their place, about half of the neighbours go down,
    // and each tenth of the rows holds ids from all over the key range.
    constexpr int64_t kRows = 100'000;
    const std::vector<int64_t> ids = shuffledIds(kRows);
    int64_t inPlace = 0;
    int64_t falling = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        inPlace += ids[i] == static_cast<int64_t>(i) + 1;
        falling += i > 0 && ids[i] < ids[i - 1];
    }
    EXPECT_LT(inPlace, 10);
    EXPECT_GT(falling, kRows * 45 / 100);
    EXPECT_LT(falling, kRows * 55 / 100);
    for (size_t tenth = 0; tenth < 10; ++tenth) {
        const auto begin = ids.begin() + static_cast<std::ptrdiff_t>(tenth * kRows / 10);
        const auto [low, high] = std::minmax_element(begin, begin + kRows / 10);
        EXPECT_LT(*low, kRows / 100) << tenth;
        EXPECT_GT(*high, kRows - kRows / 100) << tenth;
    }
}

// The LOAD DATA file and the source hold the rows in the order given: the first field of
// each line, and the rows a full scan of the source returns, are the ids in that order.
TEST(ShuffledFiles, TheLoadDataFileAndTheSourceHoldTheRowsInTheOrderGiven) {
    TempDir dir;
    const TableShape& shape = typicalShape();
    const std::vector<int64_t> order = shuffledIds(500);

    const fs::path tsv = dir.path() / "rows.tsv";
    writeTsvFile(tsv, shape, order);
    std::ifstream in(tsv, std::ios::binary);
    std::string line;
    std::vector<int64_t> inFile;
    RowFields row;
    std::string expected;
    while (std::getline(in, line)) {
        inFile.push_back(std::stoll(line.substr(0, line.find('\t'))));
        shape.makeRow(inFile.back(), row);
        expected.clear();
        appendTsvRow(expected, row);
        ASSERT_EQ(line + "\n", expected) << "line " << inFile.size();
    }
    EXPECT_EQ(inFile, order);

    const fs::path source = dir.path() / "source.sqlite";
    writeSampleSource(source, {{&shape, "BENCH", 500, order}});
    db::DefaultConnectionFactory factory{db::DriverOptions{}};  // the sample source needs none
    auto session = factory.connectSource({"Database=sqlite:" + source.string()});
    // The program's own query: no ORDER BY, the rows as the table holds them.
    auto cursor = session->query("select * from \"BENCH\"");
    std::vector<int64_t> scanned;
    while (cursor->fetch()) {
        scanned.push_back(std::stoll(cursor->value(0).toText()));
        shape.makeRow(scanned.back(), row);
        ASSERT_EQ(cursor->value(1).toText(), *row[1]) << "id " << scanned.back();
    }
    EXPECT_EQ(scanned, order);

    EXPECT_THROW(writeSampleSource(dir.path() / "short.sqlite", {{&shape, "BENCH", 501, order}}),
                 std::invalid_argument);
}

TEST(KeyedSales, TheSaleRowAfterItsRowIdAndCreatedWithThatKey) {
    const TableShape& keyed = keyedSalesShape();
    const TableShape& sales = salesShape();
    EXPECT_EQ(keyed.key, "SALE_ID");
    EXPECT_EQ(keyed.sourceTable, sales.sourceTable);
    EXPECT_TRUE(keyed.indexes.empty());
    EXPECT_TRUE(sales.key.empty());
    ASSERT_EQ(keyed.columns.size(), sales.columns.size() + 1);
    EXPECT_EQ(keyed.columns[0].name, "SALE_ID");
    EXPECT_EQ(keyed.columns[0].dataType, "NUMBER");
    EXPECT_FALSE(keyed.columns[0].scale);
    RowFields withId;
    RowFields sale;
    for (int64_t id : {int64_t{1}, int64_t{686}, int64_t{3'000'000}}) {
        keyed.makeRow(id, withId);
        sales.makeRow(id, sale);
        ASSERT_EQ(withId.size(), sale.size() + 1);
        EXPECT_EQ(withId[0], std::to_string(id));
        EXPECT_EQ(RowFields(withId.begin() + 1, withId.end()), sale) << "row " << id;
    }
    EXPECT_EQ(createTableSql(keyed, "S", keyed.key),
              "CREATE TABLE `S` (`SALE_ID` bigint(22), `PROD_ID` bigint(22), `CUST_ID` "
              "bigint(22), `TIME_ID` DATETIME, `CHANNEL_ID` bigint(22), `PROMO_ID` bigint(22), "
              "`QUANTITY_SOLD` decimal(10,2), `AMOUNT_SOLD` decimal(10,2), "
              "PRIMARY KEY (`SALE_ID`)) DEFAULT CHARSET=utf8mb4");
    EXPECT_EQ(createTableSql(typicalShape(), "T", "ID").find(", PRIMARY KEY (`ID`)) DEFAULT"),
              createTableSql(typicalShape(), "T").find(") DEFAULT"));
}

ParallelOptions parse(std::vector<std::string> args) {
    return parseWith(std::move(args));
}

TEST(KeyCommandLine, CasesAreParsedThePartRunsOnlyWhenAskedAndWrongCasesAreRefused) {
    const ParallelOptions defaults = parse({});
    EXPECT_FALSE(defaults.parts.contains("primary-key"));
    EXPECT_TRUE(defaults.keyProgram);
    EXPECT_EQ(defaults.keyCases.size(), 5u);

    const ParallelOptions o =
        parse({"--only", "primary-key", "--key-cases", "typical-shuffled:20,sales:10,typical:5",
               "--key-without-program"});
    EXPECT_EQ(o.parts, (std::set<std::string>{"primary-key"}));
    EXPECT_EQ(o.keyCases, (std::vector<KeyCase>{
                              {"typical", 20, true}, {"sales", 10, false}, {"typical", 5, false}}));
    EXPECT_FALSE(o.keyProgram);
    for (const char* wrong : {"typical", "typical:0", "wide:10", "typical-sorted:10", "typical:10,",
                              "sales:1e6", "-shuffled:10"}) {
        EXPECT_THROW(parse({"--key-cases", wrong}), std::invalid_argument) << wrong;
    }
}

struct VerdictCase {
    const char* label;
    double keyFirst;
    double other;
    int64_t otherRows;
    const char* verdict;
};

class KeyVerdict : public ::testing::TestWithParam<VerdictCase> {};

// The ratio is the other way's time over the key-first time, and the text names the
// faster way the right way round.
TEST_P(KeyVerdict, SaysWhichWayIsFasterAndByHowMuch) {
    const VerdictCase& c = GetParam();
    KeyTable table;
    Measurement a;
    a.rows = 1000;
    a.seconds = c.keyFirst;
    Measurement b;
    b.rows = c.otherRows;
    b.seconds = c.other;
    table.lines.push_back({ReportLine{"(a) key first", a, 0, {}}, std::nullopt});
    table.lines.push_back({ReportLine{"(b) key after", b, 0, {}}, std::make_pair(1.0, 2.0)});
    table.comparisons = {{1, 0}};
    EXPECT_EQ(keyVerdicts(table), std::vector<std::string>{c.verdict});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyVerdict,
    ::testing::Values(VerdictCase{"after_slower", 2.0, 3.0, 1000,
                                  "(b)/(a) 1.50: (b) takes 50 % longer than (a)"},
                      VerdictCase{"after_faster", 4.0, 3.0, 1000,
                                  "(b)/(a) 0.75: (b) takes 25 % less time than (a)"},
                      VerdictCase{"same", 2.0, 2.001, 1000, "(b)/(a) 1.00: as fast as (a)"},
                      VerdictCase{"other_rows", 2.0, 3.0, 999, "(b)/(a) -: not measured"}),
    [](const auto& info) { return std::string(info.param.label); });

// Each comparison its own two lines, in the order listed.
TEST(KeyVerdict, EveryComparisonTakesItsOwnLines) {
    KeyTable table;
    for (double seconds : {2.0, 3.0, 2.2, 3.3}) {
        Measurement m;
        m.rows = 10;
        m.seconds = seconds;
        table.lines.push_back({ReportLine{"(x) a line", m, 0, {}}, std::nullopt});
    }
    table.lines[0].line.method = "(a) LOAD DATA";
    table.lines[3].line.method = "(c2) program";
    table.comparisons = {{3, 0}, {3, 2}, {1, 2}};
    EXPECT_EQ(keyVerdicts(table),
              (std::vector<std::string>{"(c2)/(a) 1.65: (c2) takes 65 % longer than (a)",
                                        "(c2)/(x) 1.50: (c2) takes 50 % longer than (x)",
                                        "(x)/(x) 1.36: (x) takes 36 % longer than (x)"}));
}

TEST(KeyVerdict, NoRatioWithoutTheKeyFirstRun) {
    Measurement b;
    b.rows = 10;
    b.seconds = 1;
    EXPECT_FALSE(timeRatio(ReportLine{"(b)", b, 0, {}}, ReportLine{"(a)", std::nullopt, 0, {}}));
    Measurement a = b;
    a.seconds = 4;
    EXPECT_DOUBLE_EQ(*timeRatio(ReportLine{"(b)", b, 0, {}}, ReportLine{"(a)", a, 0, {}}), 0.25);
}

}  // namespace
}  // namespace qm::bench
