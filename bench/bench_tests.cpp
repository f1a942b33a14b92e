// Checks of the benchmark's own parts: the typical rows it makes, the file formats it
// writes and the comparison of stored rows (the other shapes: shape_tests.cpp). A fault
// here would make the benchmark measure, or compare, something other than what it claims.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "bench/lob_table.h"
#include "bench/sales_table.h"
#include "bench/sample_source_file.h"
#include "bench/server_settings.h"
#include "bench/stored_rows.h"
#include "bench/test_temp_dir.h"
#include "bench/tsv_file.h"
#include "bench/typical_table.h"
#include "db/driver.h"
#include "db/value.h"
#include "engine/row_ranges.h"
#include "engine/schema/source_constraints.h"

namespace qm::bench {
namespace {

namespace fs = std::filesystem;

// Counts UTF-8 characters, not bytes: a continuation byte has the top bits 10 and is not counted.
// "Zoë" is four bytes, of which the second byte of "ë" is skipped, so the result is 3. The limits
// checked below are in characters, where size() would count accented letters twice.
size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(BenchRows, SameIdGivesSameRowAndIdsDiffer) {
    // Each call gets its own object, so anything carried over from row 99 into the second 12345
    // would have to be state kept by the generator itself.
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
    // The pattern itself limits the year to 2010 to 2029 and the clock time to 23:59:59. Month and
    // day are only captured, as groups 2 and 3, and are checked as numbers in the loop.
    const std::regex created(R"((20[12]\d)-(\d\d)-(\d\d) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d)");
    constexpr int kRows = 20000;
    int optionalSet = 0;
    size_t noteCharacters = 0;
    // One object serves all the rows, as in a real run. A generator that did not reset the
    // optional column would leave an earlier value standing, and the count of set values would
    // climb past its upper bound.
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
    // One in eight of 20000 rows is 2500; the two bounds are 2000 and 3333, so the share may vary
    // a little but not turn into one in five or one in ten.
    EXPECT_LT(optionalSet, kRows / 6);
    const double meanNote = static_cast<double>(noteCharacters) / kRows;
    // The limits per row would also accept notes that are all 40 or all 100 characters long. The
    // mean holds the generator to the typical length, on which the amount of data per row depends.
    EXPECT_GT(meanNote, 55.0);
    EXPECT_LT(meanNote, 70.0);
}

// One text and the field it must become in the file. The label ends up in the test's name, so it
// may hold only letters, digits and underscores.
struct TsvCase {
    const char* label;
    std::string text;
    std::string field;
};

class TsvField : public ::testing::TestWithParam<TsvCase> {};

TEST_P(TsvField, EscapesWhatLoadDataWouldReadOtherwise) {
    // Starting from "x" shows that the field is appended and that what the line already holds
    // stays untouched.
    std::string out = "x";
    appendTsvField(out, GetParam().text);
    EXPECT_EQ(out, "x" + GetParam().field);
}

// In LOAD DATA's default format a tab ends a field, a newline ends a row and a backslash starts an
// escape, so these must not appear bare. Quotes, percent signs and UTF-8 letters have no meaning
// there and pass unchanged. The NUL case gives its length, as a string made from the bare literal
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TsvField,
    ::testing::Values(TsvCase{"plain", "O'Brien \"q\" 50%", "O'Brien \"q\" 50%"},
                      TsvCase{"backslash", "C:\\x\\", "C:\\\\x\\\\"},
                      TsvCase{"tab", "a\tb", "a\\tb"}, TsvCase{"newline", "a\nb", "a\\nb"},
                      TsvCase{"carriage_return", "a\rb", "a\\rb"},
                      TsvCase{"nul", std::string("a\0b", 3), "a\\0b"},
                      TsvCase{"utf8", "Zoë Øvergaard", "Zoë Øvergaard"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TsvRow, FieldsInColumnOrderWithNullAsBackslashN) {
    RowFields row = {"7", "A\tB", "-1.50", "2020-02-29 23:59:59", "n", std::nullopt};
    std::string line;
    appendTsvRow(line, row);
    EXPECT_EQ(line, "7\tA\\tB\t-1.50\t2020-02-29 23:59:59\tn\t\\N\n");
    // Now the last column has a value and the note is empty: an empty text is nothing between two
    // tabs, unlike the \N of a NULL, so the two stay distinguishable in the file.
    row[5] = "REF-1";
    row[4] = "";
    line.clear();
    appendTsvRow(line, row);
    EXPECT_EQ(line, "7\tA\\tB\t-1.50\t2020-02-29 23:59:59\t\tREF-1\n");
}

// How LOAD DATA reads one line of its default format back into values: fields split at
// the unescaped tabs, "\N" alone is NULL, a backslash takes the next byte as itself or
// as the control byte it names.
std::vector<std::optional<std::string>> readLikeLoadData(std::string_view line) {
    std::vector<std::optional<std::string>> fields;
    std::string field;
    bool escaped = false;
    // Set when an escaped N opens a field. `end` also requires the field to be just "N", so an
    // unescaped N stays text, and so does an escaped N with more behind it, which reads as "N"
    // followed by the rest.
    bool nullMark = false;
    auto end = [&] {
        fields.push_back(nullMark && field == "N" ? std::nullopt
                                                  : std::optional<std::string>(field));
        field.clear();
        nullMark = false;
    };
    for (char c : line) {
        // The byte after a backslash is dealt with before anything else, so an escaped backslash
        // does not start another escape and an escaped tab byte does not end the field. For a
        // written double backslash followed by N, the first pair gives one backslash and the N is
        // then plain text, so the field is the two-character text and not NULL.
        if (escaped) {
            escaped = false;
            switch (c) {
                case '0':
                    field.push_back('\0');
                    break;
                case 'b':
                    field.push_back('\b');
                    break;
                case 'n':
                    field.push_back('\n');
                    break;
                case 'r':
                    field.push_back('\r');
                    break;
                case 't':
                    field.push_back('\t');
                    break;
                case 'Z':
                    field.push_back('\x1A');
                    break;
                case 'N':
                    // Only at the start of a field can the mark mean NULL; a second escaped N in
                    // the same field clears it again.
                    nullMark = field.empty();
                    field.push_back('N');
                    break;
                default:
                    field.push_back(c);
            }
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '\t') {
            end();
        } else {
            field.push_back(c);
        }
    }
    // The last field has no tab behind it and is closed here, so a line with two tabs gives three
    // fields, and an empty line gives one empty field.
    end();
    return fields;
}

// A LOB row holds every byte value: in the file each line must still be one row of three
// fields, and LOAD DATA must read back exactly the bytes that were made.
TEST(TsvRow, LobBytesRoundTripThroughLoadDataReading) {
    RowFields row;
    lobShape().makeRow(3, row);
    std::string line;
    appendTsvRow(line, row);
    // find returns the first newline; when that is also the last byte, no newline of the data has
    // reached the file bare. It is then taken off, because the reader above expects a line without
    // its end.
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    line.pop_back();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2);
    EXPECT_EQ(readLikeLoadData(line), row);

    // The values most easily confused: the two-character text that looks like the NULL mark, the
    // five bytes that need an escape in one field, and an empty text right beside a NULL.
    const RowFields edges = {"1", std::string("\\N", 2), std::string("\0\\\t\n\r", 5), "",
                             std::nullopt};
    line.clear();
    appendTsvRow(line, edges);
    line.pop_back();
    EXPECT_EQ(readLikeLoadData(line), edges);
}

// The engine reads the source through the sample driver; what arrives there must be the
// generator's rows, or LOAD DATA and CopyRows would be fed different data.
class SampleSource : public ::testing::TestWithParam<const TableShape*> {};

TEST_P(SampleSource, ReadsBackThroughTheSampleDriverAsTheGeneratorMadeIt) {
    const TableShape& shape = *GetParam();
    TempDir dir;
    const fs::path file = dir.path() / "source.sqlite";
    const int rows = shape.name == "lob" ? 3 : 2000;
    writeSampleSource(file, shape, rows);
    // The fixture has the same name as the struct returned here. The qualified name finds the
    // struct, which is declared in qm::bench itself, and not the fixture in the unnamed namespace.
    const qm::bench::SampleSource written = readSampleSource(file);
    // Compared by address: the reader must recognise the file as this very shape object, not as
    // one that merely resembles it.
    EXPECT_EQ(written.shape, &shape);
    EXPECT_EQ(written.rows, rows);

    db::DefaultConnectionFactory factory{db::DriverOptions{}};  // the sample source needs none
    auto session = factory.connectSource({"Database=sqlite:" + file.string()});
    auto cursor = session->query("select * from \"" + shape.sourceTable + "\" order by \"ID\"");
    ASSERT_EQ(cursor->columns().size(), shape.columns.size());
    RowFields row;
    int id = 0;
    while (cursor->fetch()) {
        // The rows come ordered by ID and the generator counts from 1, so the n-th row fetched
        // must equal the n-th row made. A missing or doubled row shows up as a difference at that
        // place.
        shape.makeRow(++id, row);
        for (size_t i = 0; i < shape.columns.size(); ++i) {
            const SourceColumn& column = shape.columns[i];
            const db::Value value = cursor->value(i);
            SCOPED_TRACE(column.name + " row " + std::to_string(id));
            // Stops the test on a mismatch, so past the check below both sides are known to hold a
            // value and `row[i]` can be dereferenced.
            ASSERT_EQ(value.isNull(), !row[i]);
            if (!row[i])
                continue;
            if (column.dataType == "NUMBER" && column.scale.value_or(0) > 0) {
                // NUMBER stores the number (12.5 for 12.50; the decimal column restores the
                // zeros): the nearest double to the made text, or the copy refuses it.
                EXPECT_EQ(value.toText(), db::shortestText(std::stod(*row[i])));
            } else {
                EXPECT_EQ(value.toText(), *row[i]);
            }
            // Equal text is not enough: a date or a BLOB delivered as plain text could read the
            // same and still take another path through the copy. The kind is therefore checked as
            // well.
            if (column.dataType == "DATE") {
                EXPECT_EQ(value.kind(), db::Value::Kind::DateTime);
            }
            if (column.dataType == "BLOB") {
                EXPECT_EQ(value.kind(), db::Value::Kind::Bytes);
            }
        }
    }
    // The loop compares only what arrives; without this an empty or shortened result would pass.
    EXPECT_EQ(id, rows);

    auto dictionary = session->query(
        "select column_name, data_type, data_length, data_precision, data_scale "
        "from user_tab_columns where table_name = '" +
        shape.sourceTable + "' order by column_id");
    // Ordered by column_id, the dictionary's n-th entry belongs to the shape's n-th column. The
    // assertion in the loop keeps the index within the shape when there are too many entries, and
    // the check after it catches too few.
    size_t i = 0;
    while (dictionary->fetch()) {
        ASSERT_LT(i, shape.columns.size());
        EXPECT_EQ(dictionary->value(0).toText(), shape.columns[i].name);
        EXPECT_EQ(dictionary->value(1).toText(), shape.columns[i].dataType);
        ++i;
    }
    EXPECT_EQ(i, shape.columns.size());
}

INSTANTIATE_TEST_SUITE_P(Shapes, SampleSource, ::testing::ValuesIn(tableShapes()),
                         [](const auto& info) { return info.param->name; });

// A file of several tables: each under its own name with its own rows, and the indexes in
// the dictionary as the conversion asks for them (the same join, the same order), named
// after their table so that two tables never share an index.
TEST(SampleSourceFile, SeveralTablesWithTheirIndexesReadBackThroughTheSampleDriver) {
    TempDir dir;
    const fs::path file = dir.path() / "several.sqlite";
    const TableShape& sales = salesShape();
    // Two tables share a shape but not a row count, so rows written into the wrong one, or one
    // table read under the other's name, change the counts below.
    writeSampleSource(file, {{&typicalShape(), "BENCH_A", 300},
                             {&typicalShape(), "BENCH_B", 200},
                             {&sales, "SALES", 1500}});

    db::DefaultConnectionFactory factory{db::DriverOptions{}};  // the sample source needs none
    auto session = factory.connectSource({"Database=sqlite:" + file.string()});
    auto tables = session->query("select table_name from user_tables");
    std::vector<std::string> names;
    while (tables->fetch())
        names.push_back(tables->value(0).toText());
    EXPECT_EQ(names, (std::vector<std::string>{"BENCH_A", "BENCH_B", "SALES"}));

    // Gives "none" when the query returns no row, so the comparison fails with a readable text and
    // no value is read without a row.
    auto count = [&](const std::string& table) {
        auto cursor = session->query("select count(*) from \"" + table + "\"");
        return cursor->fetch() ? cursor->value(0).toText() : "none";
    };
    EXPECT_EQ(count("BENCH_A"), "300");
    EXPECT_EQ(count("BENCH_B"), "200");
    EXPECT_EQ(count("SALES"), "1500");

    // The last row of BENCH_B must be the generator's row 200: numbering starts again at 1 in each
    // table and does not go on from the 300 rows of BENCH_A.
    auto last = session->query("select * from \"BENCH_B\" where \"ID\" = 200");
    ASSERT_TRUE(last->fetch());
    RowFields row;
    typicalShape().makeRow(200, row);
    EXPECT_EQ(last->value(1).toText(), *row[1]);
    EXPECT_EQ(last->value(4).toText(), *row[4]);

    // The sales rows have no key: they come back in the order they were written.
    auto cursor = session->query("select * from \"SALES\" order by rowid");
    ASSERT_EQ(cursor->columns().size(), sales.columns.size());
    int64_t id = 0;
    while (cursor->fetch()) {
        sales.makeRow(++id, row);
        for (size_t i = 0; i < sales.columns.size(); ++i) {
            const SourceColumn& column = sales.columns[i];
            const db::Value value = cursor->value(i);
            SCOPED_TRACE(column.name + " row " + std::to_string(id));
            // In contrast to the typical rows, no sales column may be NULL, so the value is
            // dereferenced below without a case for NULL.
            ASSERT_TRUE(row[i]);
            if (column.scale.value_or(0) > 0) {
                EXPECT_EQ(value.toText(), db::shortestText(std::stod(*row[i])));
            } else {
                EXPECT_EQ(value.toText(), *row[i]);
            }
            if (column.dataType == "DATE") {
                EXPECT_EQ(value.kind(), db::Value::Kind::DateTime);
            }
        }
    }
    EXPECT_EQ(id, 1500);

    // Makes one text per indexed column from the index's name, its uniqueness, the column and its
    // position, such as "SALES_CUST_BIX NONUNIQUE CUST_ID 1". The query sorts by index name and
    // position, so the expected list below has to be in alphabetical order.
    auto indexesOf = [&](const std::string& table) {
        auto dictionary = session->query(
            "select i.index_name key_name, i.uniqueness, c.column_name, c.column_position "
            "from user_indexes i, user_ind_columns c where i.index_name = c.index_name and "
            "i.table_name = '" +
            table + "' order by i.index_name, c.column_position");
        std::vector<std::string> found;
        while (dictionary->fetch()) {
            found.push_back(dictionary->value(0).toText() + " " + dictionary->value(1).toText() +
                            " " + dictionary->value(2).toText() + " " +
                            dictionary->value(3).toText());
        }
        return found;
    };
    EXPECT_EQ(indexesOf("SALES"),
              (std::vector<std::string>{
                  "SALES_CHANNEL_BIX NONUNIQUE CHANNEL_ID 1", "SALES_CUST_BIX NONUNIQUE CUST_ID 1",
                  "SALES_PROD_BIX NONUNIQUE PROD_ID 1", "SALES_PROMO_BIX NONUNIQUE PROMO_ID 1",
                  "SALES_TIME_BIX NONUNIQUE TIME_ID 1"}));
    EXPECT_TRUE(indexesOf("BENCH_A").empty());
}

// Asks SQLite's own catalogue instead of the Oracle-style dictionary. The dictionary views are
// plain tables in a sample file, so they can be looked for in the same way.
bool hasTable(const fs::path& file, const std::string& name) {
    db::DefaultConnectionFactory factory{db::DriverOptions{}};
    auto session = factory.connectSource({"Database=sqlite:" + file.string()});
    auto cursor = session->query(
        "select count(*) from sqlite_master where type = 'table' and "
        "name = '" +
        name + "'");
    return cursor->fetch() && cursor->value(0).toText() == "1";
}

// A declared primary key must be read by the conversion's own reader of the dictionary as
// Oracle's: the key with its column and the index behind it, an index the ranges of a
// parallel copy are cut by. Each range must be read through a real index, as Oracle reads
// it through the key's: without one every range would read the whole table, and a copy in
// ranges would be measured against a source that no Oracle is.
TEST(SampleSourceFile, APrimaryKeyReadsAsOraclesAndItsRangesUseAnIndex) {
    TempDir dir;
    const fs::path file = dir.path() / "keyed.sqlite";
    // The table without a key stands between two that have one, so a key credited to the wrong
    // table is noticed.
    writeSampleSource(file, {{&typicalShape(), "BENCH_A", 3000, {}, DeclaredKey::Primary},
                             {&typicalShape(), "BENCH_B", 200},
                             {&keyedSalesShape(), "SALES", 500, {}, DeclaredKey::Primary}});

    db::DefaultConnectionFactory factory{db::DriverOptions{}};  // the sample source needs none
    auto session = factory.connectSource({"Database=sqlite:" + file.string()});
    const engine::SourceConstraints read = engine::readSourceConstraints(*session);
    struct Expected {
        std::string table;
        std::string column;
    };
    for (const Expected& e : {Expected{"BENCH_A", "ID"}, Expected{"SALES", "SALE_ID"}}) {
        SCOPED_TRACE(e.table);
        const std::vector<engine::SourceConstraint>& keys = read.of(e.table);
        ASSERT_EQ(keys.size(), 1u);
        const engine::SourceConstraint& k = keys[0];
        // 'P' is the letter by which Oracle's dictionary marks a primary key. The checks that
        // follow describe an ordinary one: enabled, validated, not deferrable, and backed by an
        // index that bears the constraint's own name.
        EXPECT_EQ(k.type, 'P');
        EXPECT_EQ(k.name, sourcePrimaryKeyName(e.table));
        EXPECT_EQ(k.indexName, sourcePrimaryKeyName(e.table));
        EXPECT_TRUE(k.enabled);
        EXPECT_TRUE(k.validated);
        EXPECT_FALSE(k.deferrable);
        EXPECT_EQ(k.columns, std::vector<std::string>{e.column});

        auto index = session->query(
            "select i.uniqueness, c.column_name, c.column_position from user_indexes i, "
            "user_ind_columns c where i.index_name = c.index_name and i.index_name = '" +
            k.indexName + "' and i.table_name = '" + e.table + "'");
        ASSERT_TRUE(index->fetch());
        EXPECT_EQ(index->value(0).toText(), "UNIQUE");
        EXPECT_EQ(index->value(1).toText(), e.column);
        EXPECT_EQ(index->value(2).toText(), "1");
        // A second row would mean a second column in the index; the key has just one.
        EXPECT_FALSE(index->fetch());
    }
    EXPECT_TRUE(read.of("BENCH_B").empty());

    const engine::RangePlan plan = engine::planRanges(*session, "BENCH_A", 3000, 4, 1000);
    EXPECT_EQ(plan.by, "its key ID");
    ASSERT_EQ(plan.conditions.size(), 4u);
    // Adds up the rows of the ranges: a gap between two ranges would make the sum less than 3000,
    // an overlap more.
    int64_t rows = 0;
    for (const std::string& condition : plan.conditions) {
        SCOPED_TRACE(condition);
        const std::string where = " from \"BENCH_A\" where " + condition;
        // The fourth column of SQLite's query plan holds the text of each step. SEARCH means that
        // only the matching part is visited, SCAN that everything is walked through, which can
        // also happen along an index. Hence both checks: the key's index must be named, and no
        // step may be a SCAN.
        auto how = session->query("explain query plan select *" + where);
        std::string steps;
        while (how->fetch())
            steps += how->value(3).toText() + "; ";
        EXPECT_NE(steps.find("USING INDEX " + sourcePrimaryKeyName("BENCH_A")), std::string::npos)
            << steps;
        EXPECT_EQ(steps.find("SCAN"), std::string::npos) << steps;
        auto count = session->query("select count(*)" + where);
        ASSERT_TRUE(count->fetch());
        rows += std::stoll(count->value(0).toText());
    }
    EXPECT_EQ(rows, 3000);
}

// Without a declared key the file is as before these views: nothing for the conversion to
// keep, and the cases that declare none measure what they always measured.
TEST(SampleSourceFile, NoKeyDeclaredNoConstraintViewsAndAShapeWithoutAKeyColumnIsRefused) {
    TempDir dir;
    const fs::path plain = dir.path() / "plain.sqlite";
    writeSampleSource(plain, typicalShape(), 10);
    EXPECT_FALSE(hasTable(plain, "user_constraints"));
    EXPECT_FALSE(hasTable(plain, "user_cons_columns"));
    const fs::path keyed = dir.path() / "keyed.sqlite";
    writeSampleSource(keyed, typicalShape(), 10, DeclaredKey::Primary);
    EXPECT_TRUE(hasTable(keyed, "user_constraints"));
    EXPECT_TRUE(hasTable(keyed, "user_cons_columns"));
    // The added constraint tables must not disturb the benchmark's own reader of the file, which
    // still finds the ten rows.
    EXPECT_EQ(readSampleSource(keyed).rows, 10);

    // This shape has no key column to declare, unlike keyedSalesShape, which an earlier test
    // writes under the same table name with SALE_ID as its key.
    EXPECT_THROW(writeSampleSource(dir.path() / "sales.sqlite",
                                   {{&salesShape(), "SALES", 10, {}, DeclaredKey::Primary}}),
                 std::invalid_argument);
}

TEST(SampleSourceFile, RefusesAnEmptyTableAndAFileWithoutABenchmarkTable) {
    TempDir dir;
    // Bad requests to the writer are std::invalid_argument, whether there are no rows, no tables,
    // or one empty table behind a filled one. Files that the reader cannot use are
    // std::runtime_error.
    EXPECT_THROW(writeSampleSource(dir.path() / "empty.sqlite", typicalShape(), 0),
                 std::invalid_argument);
    EXPECT_THROW(writeSampleSource(dir.path() / "none.sqlite", std::vector<SourceTable>{}),
                 std::invalid_argument);
    EXPECT_THROW(writeSampleSource(dir.path() / "one_empty.sqlite",
                                   {{&typicalShape(), "BENCH_A", 10}, {&salesShape(), "SALES", 0}}),
                 std::invalid_argument);
    EXPECT_THROW(readSampleSource(dir.path() / "missing.sqlite"), std::runtime_error);
    const fs::path other = dir.path() / "other.sqlite";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &raw), SQLITE_OK);
    // Owns the connection from here on, so it is closed even when an assertion leaves the test
    // early. Being declared after `dir`, it is closed before `dir` is destroyed.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    // A valid database whose dictionary lists a table, only not one of the benchmark's, so the
    // refusal must come from the contents. Each statement commits by itself, so the reader sees
    // the tables although this connection is still open.
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "create table user_tables(table_name text);"
                           "insert into user_tables values('ORDERS');"
                           "create table \"ORDERS\"(\"ID\" NUMBER)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(readSampleSource(other), std::runtime_error);
}

struct DifferenceCase {
    const char* label;
    std::optional<std::string> made;
    std::optional<std::string> stored;
    bool differs;
};

class StoredValue : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(StoredValue, DiffersExactlyWhenTheBytesOrTheNullDiffer) {
    const DifferenceCase& c = GetParam();
    // An empty description means that the values agree; only whether there is one is checked, not
    // its wording.
    EXPECT_EQ(!valueDifference(c.made, c.stored).empty(), c.differs);
}

// Each pair could pass under a looser comparison: NULL taken for an empty text, a value compared
// only up to the shorter length, trailing spaces ignored as some SQL collations do, or a
// comparison of C strings that ends at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValue,
    ::testing::Values(DifferenceCase{"same", "12.50", "12.50", false},
                      DifferenceCase{"both_null", std::nullopt, std::nullopt, false},
                      DifferenceCase{"empty_is_not_null", "", std::nullopt, true},
                      DifferenceCase{"null_is_not_empty", std::nullopt, "", true},
                      DifferenceCase{"cut", "abcdef", "abc", true},
                      DifferenceCase{"padded", "abc", "abc ", true},
                      DifferenceCase{"after_a_nul", std::string("a\0b", 3), std::string("a\0c", 3),
                                     true},
                      DifferenceCase{"same_bytes_with_nul", std::string("a\0b", 3),
                                     std::string("a\0b", 3), false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ServerSettingsFile, ReadsTheKeysAndRefusesAnIncompleteFile) {
    TempDir dir;
    const fs::path file = dir.path() / "server.env";
    {
        // The braces close the stream before the file is read; otherwise its text could still be
        // in the buffer. Opening the file again further down truncates it, so each block replaces
        // the whole content.
        std::ofstream out(file);
        out << "QM_MYSQL_HOST=127.0.0.1\nQM_MYSQL_PORT=33061\nQM_MYSQL_USER=u\n"
               "QM_MYSQL_PASSWORD=p=q\nQM_MYSQL_DATABASE=d\nQM_MYSQL_PID=4242\n";
    }
    const ServerSettings s = readServerSettings(file);
    EXPECT_EQ(s.port, 33061u);
    EXPECT_EQ(s.pid, 4242);
    // Only the first "=" separates key from value; the password keeps its own, here and in the
    // connection lines below.
    EXPECT_EQ(s.password, "p=q");
    EXPECT_EQ(connectionLines(s),
              (std::vector<std::string>{"HostName=127.0.0.1", "Port=33061", "Database=d",
                                        "User_Name=u", "Password=p=q"}));
    {
        std::ofstream out(file);
        // 99999 is above 65535, the highest TCP port.
        out << "QM_MYSQL_HOST=127.0.0.1\nQM_MYSQL_PORT=99999\nQM_MYSQL_USER=u\n"
               "QM_MYSQL_PASSWORD=p\nQM_MYSQL_DATABASE=d\n";
    }
    EXPECT_THROW(readServerSettings(file), std::runtime_error);
    {
        std::ofstream out(file);
        // User, password and database are absent here.
        out << "QM_MYSQL_HOST=127.0.0.1\nQM_MYSQL_PORT=1\n";
    }
    EXPECT_THROW(readServerSettings(file), std::runtime_error);
}

}  // namespace
}  // namespace qm::bench
