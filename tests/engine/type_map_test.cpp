// The type table: every rule, its thresholds, and the rows no rule takes.
#include "engine/type_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace qm::engine {
namespace {

constexpr std::nullopt_t kNull = std::nullopt;

struct TypeCase {
    const char* label;
    ColumnFacts column;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const TypeCase& c) {
    return out << c.label;
}

class TypeTableTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTableTest, GivesTheExactTypeText) {
    EXPECT_EQ(mysqlTypeText(GetParam().column), GetParam().expected);
}

// {data_type, data_length, data_precision, data_scale}
const TypeCase kRules[] = {
    // NUMBER without scale: the byte length decides, and is what bigint shows.
    {"NumberNoScaleLength11", {"NUMBER", 11, kNull, kNull}, " int(11)"},
    {"NumberNoScaleLength12", {"NUMBER", 12, kNull, kNull}, " bigint(12)"},
    {"NumberNoPrecision", {"NUMBER", 22, kNull, kNull}, " bigint(22)"},
    {"NumberNoScaleIgnoresPrecision", {"NUMBER", 22, 5, kNull}, " bigint(22)"},
    // NUMBER with precision and scale.
    {"NumberPrecisionScale", {"NUMBER", 22, 10, 2}, " decimal(10,2)"},
    {"NumberPrecisionOnly", {"NUMBER", 22, 10, 0}, " decimal(10,0)"},
    {"NumberNegativeScale", {"NUMBER", 22, 5, -2}, " decimal(5,-2)"},
    // INTEGER: scale 0, no precision.
    {"IntegerLength11", {"NUMBER", 11, kNull, 0}, " int(11)"},
    {"IntegerLength12", {"NUMBER", 12, kNull, 0}, " bigint(12)"},
    {"Integer", {"NUMBER", 22, kNull, 0}, " bigint(22)"},
    // Character types: varchar up to 255 inclusive, text from 256.
    {"Varchar2Length255", {"VARCHAR2", 255, kNull, kNull}, " varchar(255)"},
    {"Varchar2Length256", {"VARCHAR2", 256, kNull, kNull}, " text"},
    {"Varchar2Length1", {"VARCHAR2", 1, kNull, kNull}, " varchar(1)"},
    {"Nvarchar2Length255", {"NVARCHAR2", 255, kNull, kNull}, " varchar(255)"},
    {"Nvarchar2Length256", {"NVARCHAR2", 256, kNull, kNull}, " text"},
    {"Nvarchar2ShowsBytes", {"NVARCHAR2", 100, kNull, kNull}, " varchar(100)"},
    {"CharLength255", {"CHAR", 255, kNull, kNull}, " varchar(255)"},
    {"CharLength256", {"CHAR", 256, kNull, kNull}, " text"},
    // Types without conditions, with the letter case of the table.
    {"Blob", {"BLOB", 4000, kNull, kNull}, " longblob"},
    {"Clob", {"CLOB", 4000, kNull, kNull}, " LONGTEXT"},
    {"Date", {"DATE", 7, kNull, kNull}, " DATETIME"},
    {"Timestamp6", {"TIMESTAMP(6)", 11, kNull, 6}, " DATETIME(6)"},
    {"TimestampLocalTz", {"TIMESTAMP(6) WITH LOCAL TIME ZONE", 11, kNull, 6}, " DATETIME(6)"},
    {"TimestampTz", {"TIMESTAMP(6) WITH TIME ZONE", 13, kNull, 6}, " DATETIME(6)"},
    {"IntervalYearMonth", {"INTERVAL YEAR(2) TO MONTH", 5, 2, 0}, " varchar(20)"},
    {"IntervalDaySecond", {"INTERVAL DAY(2) TO SECOND(6)", 11, 2, 6}, " varchar(20)"},
    {"BinaryDouble", {"BINARY_DOUBLE", 8, kNull, kNull}, " varchar(20)"},
    {"BinaryFloat", {"BINARY_FLOAT", 4, kNull, kNull}, " varchar(20)"},
    {"Long", {"LONG", 0, kNull, kNull}, " mediumtext"},
    {"LongRaw", {"LONG RAW", 0, kNull, kNull}, " mediumtext"},
    {"Nclob", {"NCLOB", 4000, kNull, kNull}, " longtext"},
    {"RawLength255", {"RAW", 255, kNull, kNull}, " tinyblob"},
    {"RawLength256", {"RAW", 256, kNull, kNull}, " blob"},
    {"RawLength16", {"RAW", 16, kNull, kNull}, " tinyblob"},
    // Conditionless rules do not look at a NULL length.
    {"DateWithNullLength", {"DATE", kNull, kNull, kNull}, " DATETIME"},
};
INSTANTIATE_TEST_SUITE_P(Rules, TypeTableTest, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.label); });

// Rows that no rule takes give no type text: the column line is then the bare name and
// the server refuses the statement.
const TypeCase kNoRule[] = {
    // A comparison with a NULL length never holds.
    {"NumberNullLength", {"NUMBER", kNull, kNull, kNull}, ""},
    {"IntegerNullLength", {"NUMBER", kNull, kNull, 0}, ""},
    {"Varchar2NullLength", {"VARCHAR2", kNull, kNull, kNull}, ""},
    {"RawNullLength", {"RAW", kNull, kNull, kNull}, ""},
    // Type names must match exactly.
    {"Float", {"FLOAT", 22, 126, kNull}, ""},
    {"Nchar", {"NCHAR", 20, kNull, kNull}, ""},
    {"Timestamp3", {"TIMESTAMP(3)", 11, kNull, 3}, ""},
    {"LowerCaseName", {"number", 22, kNull, kNull}, ""},
    {"TrailingBlank", {"VARCHAR2 ", 20, kNull, kNull}, ""},
    {"Empty", {"", 22, kNull, kNull}, ""},
};
INSTANTIATE_TEST_SUITE_P(NoRule, TypeTableTest, ::testing::ValuesIn(kNoRule),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qm::engine
