// Checks of the benchmark's own parts: the rows it makes, the file formats it writes and
// the table it creates. A fault here would make the benchmark measure, or compare,
// something other than what it claims.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <string>

#include "bench/bench_table.h"
#include "bench/sample_source_file.h"
#include "bench/server_settings.h"
#include "bench/tsv_file.h"
#include "db/driver.h"

namespace qm::bench {
namespace {

namespace fs = std::filesystem;

size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("qm_bench_test_" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(BenchRows, SameIdGivesSameRowAndIdsDiffer) {
    BenchRow a, b, c;
    makeRow(12345, a);
    makeRow(99, b);  // a different row in between must not leak into the next one
    makeRow(12345, c);
    EXPECT_EQ(a.name, c.name);
    EXPECT_EQ(a.amount, c.amount);
    EXPECT_EQ(a.created, c.created);
    EXPECT_EQ(a.note, c.note);
    EXPECT_EQ(a.optional, c.optional);
    EXPECT_NE(a.note, b.note);
}

TEST(BenchRows, EveryValueFitsItsColumnAndHasTheIntendedShape) {
    const std::regex amount(R"(-?\d{1,8}\.\d{2})");
    const std::regex created(R"((20[12]\d)-(\d\d)-(\d\d) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d)");
    constexpr int kRows = 20000;
    int optionalSet = 0;
    size_t noteCharacters = 0;
    BenchRow row;
    for (int id = 1; id <= kRows; ++id) {
        makeRow(id, row);
        ASSERT_EQ(row.id, id);
        ASSERT_LE(characters(row.name), 40u) << row.name;
        ASSERT_TRUE(std::regex_match(row.amount, amount)) << row.amount;
        std::smatch date;
        ASSERT_TRUE(std::regex_match(row.created, date, created)) << row.created;
        const int month = std::stoi(date[2]);
        const int day = std::stoi(date[3]);
        ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << row.created;
        ASSERT_GE(characters(row.note), 40u) << row.note;
        ASSERT_LE(characters(row.note), 100u) << row.note;
        noteCharacters += characters(row.note);
        if (row.optional) {
            ++optionalSet;
            ASSERT_LE(characters(*row.optional), 30u);
        }
    }
    // NULL-heavy: about one row in eight has a value.
    EXPECT_GT(optionalSet, kRows / 10);
    EXPECT_LT(optionalSet, kRows / 6);
    const double meanNote = static_cast<double>(noteCharacters) / kRows;
    EXPECT_GT(meanNote, 55.0);
    EXPECT_LT(meanNote, 70.0);
}

TEST(BenchTable, CreatedWithTheTypesTheConversionChooses) {
    EXPECT_EQ(createTableSql("T"),
              "CREATE TABLE `T` (`ID` bigint(22), `NAME` varchar(40), `AMOUNT` decimal(12,2), "
              "`CREATED` DATETIME, `NOTE` varchar(100), `OPTIONAL` varchar(30)) "
              "DEFAULT CHARSET=utf8mb4");
}

struct TsvCase {
    const char* label;
    std::string text;
    std::string field;
};

class TsvField : public ::testing::TestWithParam<TsvCase> {};

TEST_P(TsvField, EscapesWhatLoadDataWouldReadOtherwise) {
    std::string out = "x";
    appendTsvField(out, GetParam().text);
    EXPECT_EQ(out, "x" + GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TsvField,
    ::testing::Values(TsvCase{"plain", "O'Brien \"q\" 50%", "O'Brien \"q\" 50%"},
                      TsvCase{"backslash", "C:\\x\\", "C:\\\\x\\\\"},
                      TsvCase{"tab", "a\tb", "a\\tb"}, TsvCase{"newline", "a\nb", "a\\nb"},
                      TsvCase{"carriage_return", "a\rb", "a\\rb"},
                      TsvCase{"nul", std::string("a\0b", 3), "a\\0b"},
                      TsvCase{"utf8", "Zoë Øvergaard", "Zoë Øvergaard"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TsvRow, SixFieldsWithNullAsBackslashN) {
    BenchRow row;
    row.id = 7;
    row.name = "A\tB";
    row.amount = "-1.50";
    row.created = "2020-02-29 23:59:59";
    row.note = "n";
    std::string line;
    appendTsvRow(line, row);
    EXPECT_EQ(line, "7\tA\\tB\t-1.50\t2020-02-29 23:59:59\tn\t\\N\n");
    row.optional = "REF-1";
    line.clear();
    appendTsvRow(line, row);
    EXPECT_EQ(line, "7\tA\\tB\t-1.50\t2020-02-29 23:59:59\tn\tREF-1\n");
}

TEST(TsvFile, OneLinePerRow) {
    TempDir dir;
    const fs::path file = dir.path() / "rows.tsv";
    writeTsvFile(file, 1000);
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    EXPECT_EQ(lines, 1000);
}

// The engine reads the source through the sample driver; what arrives there must be the
// generator's rows, or LOAD DATA and CopyRows would be fed different data.
TEST(SampleSource, ReadsBackThroughTheSampleDriverAsTheGeneratorMadeIt) {
    TempDir dir;
    const fs::path file = dir.path() / "source.sqlite";
    constexpr int kRows = 500;
    writeSampleSource(file, kRows);
    EXPECT_EQ(sampleSourceRows(file), kRows);

    db::DefaultConnectionFactory factory;
    auto session = factory.connect(db::DriverKind::Oracle, {"Database=sqlite:" + file.string()});
    auto cursor =
        session->query(std::string("select * from \"") + kSourceTable + "\" order by \"ID\"");
    ASSERT_EQ(cursor->columns().size(), benchColumns().size());
    BenchRow row;
    int id = 0;
    while (cursor->fetch()) {
        makeRow(++id, row);
        EXPECT_EQ(cursor->value(0).toText(), std::to_string(row.id));
        EXPECT_EQ(cursor->value(1).toText(), row.name);
        // NUMBER stores the amount as a number; the decimal column restores the zeros.
        EXPECT_DOUBLE_EQ(std::stod(cursor->value(2).toText()), std::stod(row.amount));
        EXPECT_EQ(cursor->value(3).kind(), db::Value::Kind::DateTime);
        EXPECT_EQ(cursor->value(3).toText(), row.created);
        EXPECT_EQ(cursor->value(4).toText(), row.note);
        EXPECT_EQ(cursor->value(5).isNull(), !row.optional);
        if (row.optional) {
            EXPECT_EQ(cursor->value(5).toText(), *row.optional);
        }
    }
    EXPECT_EQ(id, kRows);

    auto dictionary = session->query(
        "select column_name, data_type, data_length, data_precision, data_scale "
        "from user_tab_columns where table_name = 'BENCH' order by column_id");
    size_t i = 0;
    while (dictionary->fetch()) {
        ASSERT_LT(i, benchColumns().size());
        EXPECT_EQ(dictionary->value(0).toText(), benchColumns()[i].name);
        EXPECT_EQ(dictionary->value(1).toText(), benchColumns()[i].dataType);
        ++i;
    }
    EXPECT_EQ(i, benchColumns().size());
}

TEST(SampleSource, RefusesAnEmptyTable) {
    TempDir dir;
    EXPECT_THROW(writeSampleSource(dir.path() / "empty.sqlite", 0), std::invalid_argument);
    EXPECT_THROW(sampleSourceRows(dir.path() / "missing.sqlite"), std::runtime_error);
}

TEST(ServerSettingsFile, ReadsTheKeysAndRefusesAnIncompleteFile) {
    TempDir dir;
    const fs::path file = dir.path() / "server.env";
    {
        std::ofstream out(file);
        out << "QM_MYSQL_HOST=127.0.0.1\nQM_MYSQL_PORT=33061\nQM_MYSQL_USER=u\n"
               "QM_MYSQL_PASSWORD=p=q\nQM_MYSQL_DATABASE=d\nQM_MYSQL_PID=4242\n";
    }
    const ServerSettings s = readServerSettings(file);
    EXPECT_EQ(s.port, 33061u);
    EXPECT_EQ(s.pid, 4242);
    EXPECT_EQ(s.password, "p=q");
    EXPECT_EQ(connectionLines(s),
              (std::vector<std::string>{"HostName=127.0.0.1", "Port=33061", "Database=d",
                                        "User_Name=u", "Password=p=q"}));
    {
        std::ofstream out(file);
        out << "QM_MYSQL_HOST=127.0.0.1\nQM_MYSQL_PORT=99999\nQM_MYSQL_USER=u\n"
               "QM_MYSQL_PASSWORD=p\nQM_MYSQL_DATABASE=d\n";
    }
    EXPECT_THROW(readServerSettings(file), std::runtime_error);
    {
        std::ofstream out(file);
        out << "QM_MYSQL_HOST=127.0.0.1\nQM_MYSQL_PORT=1\n";
    }
    EXPECT_THROW(readServerSettings(file), std::runtime_error);
}

}  // namespace
}  // namespace qm::bench
