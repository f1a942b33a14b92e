// Checks of the table shapes: the rows they make must be the same on every call, fit the
// columns the dictionary declares (a value that does not fit would be refused by the copy
// and end the benchmark late, or worse, be cut by a lax method), and have the make-up the
// README promises.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "bench/lob_table.h"
#include "bench/sales_table.h"
#include "bench/table_shape.h"
#include "bench/tsv_file.h"
#include "bench/typical_table.h"
#include "bench/wide_table.h"

namespace qm::bench {
namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates): the target
// columns are utf8mb4 and refuse anything else.
bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

const std::regex& compiled(const std::string& pattern) {
    static std::map<std::string, std::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}

// What a value of `column` may look like, as the Oracle column would hold it and the
// target column gives it back.
::testing::AssertionResult fitsColumn(const SourceColumn& column, const std::string& value) {
    static const std::regex dateTime(R"((20[12]\d)-(\d\d)-(\d\d) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d)");
    const std::string& type = column.dataType;
    if (type == "NUMBER") {
        // Whole digits up to precision - scale, then exactly `scale` decimals.
        const int64_t scale = column.scale.value_or(0);
        const std::string whole =
            column.precision ? "\\d{0," + std::to_string(*column.precision - scale - 1) + "}"
                             : "\\d*";
        const std::string decimals = scale > 0 ? "\\.\\d{" + std::to_string(scale) + "}" : "";
        if (!std::regex_match(value, compiled("-?(0|[1-9]" + whole + ")" + decimals)))
            return ::testing::AssertionFailure() << "not a " << type << " value: " << value;
    } else if (type == "DATE") {
        std::smatch parts;
        if (!std::regex_match(value, parts, dateTime) || std::stoi(parts[2]) < 1 ||
            std::stoi(parts[2]) > 12 || std::stoi(parts[3]) < 1 || std::stoi(parts[3]) > 31)
            return ::testing::AssertionFailure() << "not a date: " << value;
    } else if (type == "VARCHAR2" || type == "CHAR" || type == "CLOB") {
        if (!isUtf8(value))
            return ::testing::AssertionFailure() << "not UTF-8: " << value.substr(0, 80);
        // The dictionary's length is in bytes; CHAR is blank-padded to it.
        if (type == "VARCHAR2" && value.size() > static_cast<size_t>(*column.length))
            return ::testing::AssertionFailure() << value.size() << " bytes: " << value;
        if (type == "CHAR" && value.size() != static_cast<size_t>(*column.length))
            return ::testing::AssertionFailure() << "CHAR not padded: '" << value << "'";
    } else if (type != "BLOB") {
        return ::testing::AssertionFailure() << "no check for type " << type;
    }
    return ::testing::AssertionSuccess();
}

class EveryShape : public ::testing::TestWithParam<const TableShape*> {
protected:
    const TableShape& shape() const { return *GetParam(); }
    // Enough rows to meet every branch of the typical and the wide generator; the LOB
    // rows are a megabyte each.
    int rowsToCheck() const { return shape().name == "lob" ? 4 : 5000; }
};

TEST_P(EveryShape, SameIdGivesSameRowWhateverTheBufferHeldBefore) {
    // Each row is made into the buffers that held the row before it (other NULLs, other
    // lengths): nothing of that row may leak into the next.
    const int rows = shape().name == "lob" ? 3 : 300;
    RowFields reused;
    for (int id = 1; id <= rows; ++id) {
        RowFields fresh;
        shape().makeRow(id, fresh);
        shape().makeRow(id, reused);
        ASSERT_EQ(reused, fresh) << "row " << id;
    }
    RowFields first, second;
    shape().makeRow(1, first);
    shape().makeRow(2, second);
    EXPECT_NE(first, second);
}

TEST_P(EveryShape, EveryValueFitsItsColumnAndIdComesFirst) {
    const std::vector<SourceColumn>& columns = shape().columns;
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0].name, "ID");
    EXPECT_EQ(columns[0].dataType, "NUMBER");
    EXPECT_FALSE(columns[0].scale);
    RowFields row;
    for (int id = 1; id <= rowsToCheck(); ++id) {
        shape().makeRow(id, row);
        ASSERT_EQ(row.size(), columns.size());
        ASSERT_EQ(row[0], std::to_string(id));
        for (size_t i = 0; i < columns.size(); ++i) {
            if (row[i]) {
                ASSERT_TRUE(fitsColumn(columns[i], *row[i])) << columns[i].name << " row " << id;
            }
        }
    }
}

TEST_P(EveryShape, IsFoundByItsNameAndByItsSourceTable) {
    EXPECT_EQ(shapeNamed(shape().name), &shape());
    EXPECT_EQ(shapeOfSourceTable(shape().sourceTable), &shape());
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, ::testing::ValuesIn(tableShapes()),
                         [](const auto& info) { return info.param->name; });

TEST(Shapes, UnknownNamesFindNone) {
    EXPECT_EQ(shapeNamed("Wide"), nullptr);
    EXPECT_EQ(shapeNamed(""), nullptr);
    EXPECT_EQ(shapeOfSourceTable("BENCH_COPYROWS"), nullptr);
}

TEST(BenchTable, CreatedWithTheTypesTheConversionChooses) {
    EXPECT_EQ(createTableSql(typicalShape(), "T"),
              "CREATE TABLE `T` (`ID` bigint(22), `NAME` varchar(40), `AMOUNT` decimal(12,2), "
              "`CREATED` DATETIME, `NOTE` varchar(100), `OPTIONAL` varchar(30)) "
              "DEFAULT CHARSET=utf8mb4");
    EXPECT_EQ(createTableSql(lobShape(), "L"),
              "CREATE TABLE `L` (`ID` bigint(22), `DOC` LONGTEXT, `DATA` longblob) "
              "DEFAULT CHARSET=utf8mb4");
    const std::string wide = createTableSql(wideShape(), "W");
    EXPECT_NE(wide.find("`LINE_NO` bigint(22), "), std::string::npos) << wide;
    EXPECT_NE(wide.find("`EXCHANGE_RATE` decimal(18,6), "), std::string::npos) << wide;
    EXPECT_NE(wide.find("`COMMENTS` text, "), std::string::npos) << wide;
}

TEST(WideRows, SizeAndNullsOfAnOrderLineTable) {
    const TableShape& shape = wideShape();
    ASSERT_EQ(shape.columns.size(), 40u);
    constexpr int kRows = 20000;
    std::vector<int> nulls(shape.columns.size());
    size_t lineBytes = 0;
    bool lineBreakInAValue = false;
    RowFields row;
    std::string line;
    for (int id = 1; id <= kRows; ++id) {
        shape.makeRow(id, row);
        for (size_t i = 0; i < row.size(); ++i) {
            nulls[i] += !row[i];
            lineBreakInAValue |= row[i] && row[i]->find('\n') != std::string::npos;
        }
        line.clear();
        appendTsvRow(line, row);
        lineBytes += line.size();
    }
    const double meanLine = static_cast<double>(lineBytes) / kRows;
    EXPECT_GT(meanLine, 400.0);
    EXPECT_LT(meanLine, 600.0);
    int mostlyNull = 0;
    for (int n : nulls)
        mostlyNull += n > kRows * 3 / 4;
    EXPECT_GE(mostlyNull, 5);
    EXPECT_TRUE(lineBreakInAValue);
}

TEST(LobRows, BlobHoldsEveryByteValueAndClobIsTextBeyondAscii) {
    const TableShape& shape = lobShape();
    RowFields a, b;
    shape.makeRow(1, a);
    shape.makeRow(2, b);
    for (const RowFields* row : {&a, &b}) {
        ASSERT_EQ(row->size(), 3u);
        const std::string& doc = *(*row)[1];
        const std::string& data = *(*row)[2];
        for (const std::string* lob : {&doc, &data}) {
            EXPECT_GE(lob->size(), kLobBaseBytes);
            EXPECT_LT(lob->size(), kLobBaseBytes + 65536);
        }
        EXPECT_EQ(std::set<char>(data.begin(), data.end()).size(), 256u);
        EXPECT_TRUE(isUtf8(doc));
        EXPECT_NE(doc.find("Ελληνικά"), std::string::npos);
        EXPECT_NE(doc.find("\xF0\x9F\x99\x82"), std::string::npos);  // four bytes: utf8mb4
        EXPECT_NE(doc.find("\r\n"), std::string::npos);
    }
    EXPECT_NE(a[1]->size(), b[1]->size());
    EXPECT_NE(a[2]->size(), b[2]->size());
}

TEST(SalesRows, SameRowForTheSameIdAndEveryValueFitsItsColumn) {
    const TableShape& shape = salesShape();
    ASSERT_EQ(shape.columns.size(), 7u);
    RowFields reused;
    for (int64_t id : {int64_t{1}, int64_t{2}, int64_t{999'999}, int64_t{4'000'000}}) {
        RowFields fresh;
        shape.makeRow(id, fresh);
        shape.makeRow(id, reused);
        ASSERT_EQ(reused, fresh) << "row " << id;
    }
    RowFields row;
    for (int id = 1; id <= 20000; ++id) {
        shape.makeRow(id, row);
        ASSERT_EQ(row.size(), shape.columns.size());
        for (size_t i = 0; i < row.size(); ++i) {
            ASSERT_TRUE(row[i]) << shape.columns[i].name << " row " << id;
            ASSERT_TRUE(fitsColumn(shape.columns[i], *row[i])) << shape.columns[i].name;
        }
        ASSERT_TRUE(row[2]->ends_with(" 00:00:00")) << *row[2];  // a day, as TIME_ID is
        ASSERT_NE(*row[6], "0.00");
    }
    EXPECT_EQ(shape.indexes.size(), 5u);
    EXPECT_EQ(shapeNamed("sales"), nullptr);  // copy_bench's checks need an ID
}

// The dimensions have the original's numbers of distinct values, so the indexes built on
// them are as big, and as selective, as the original's.
TEST(SalesRows, DimensionsHaveTheOriginalsCardinalities) {
    const TableShape& shape = salesShape();
    std::vector<std::map<std::string, int>> seen(shape.columns.size());
    RowFields row;
    constexpr int kRows = 200'000;
    for (int id = 1; id <= kRows; ++id) {
        shape.makeRow(id, row);
        for (size_t i = 0; i < row.size(); ++i)
            ++seen[i][*row[i]];
    }
    EXPECT_EQ(seen[0].size(), static_cast<size_t>(kSalesProducts));
    EXPECT_EQ(seen[1].size(), static_cast<size_t>(kSalesCustomers));
    EXPECT_EQ(seen[3].size(), 5u);
    EXPECT_EQ(seen[4].size(), 4u);
    EXPECT_GT(seen[4]["999"], kRows * 8 / 10);  // most sales without a promotion
    EXPECT_GT(seen[3]["3"], kRows / 2);         // most over the direct channel

    // A day's rows follow each other; after the last day the first comes again.
    RowFields first, next;
    shape.makeRow(1, first);
    shape.makeRow(kSalesRowsPerDay, row);
    EXPECT_EQ(*row[2], *first[2]);
    EXPECT_EQ(*first[2], "2019-01-01 00:00:00");
    shape.makeRow(kSalesRowsPerDay + 1, next);
    EXPECT_EQ(*next[2], "2019-01-02 00:00:00");
    shape.makeRow(int64_t{kSalesRowsPerDay} * kSalesDays, row);
    EXPECT_EQ(*row[2], "2022-12-30 00:00:00");
    shape.makeRow(int64_t{kSalesRowsPerDay} * kSalesDays + 1, row);
    EXPECT_EQ(*row[2], *first[2]);
}

}  // namespace
}  // namespace qm::bench
