// Rows read through the driver: every Oracle type of the type table, NULLs, LOBs read in
// pieces, non-ASCII text, array fetches with a partly filled last array, and the
// failures that must stop a read instead of letting a value arrive changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/oci/oci_types.h"
#include "db/value_print.h"
#include "oci/all_types.h"
#include "oci/oci_fixture.h"
#include "platform/error.h"
#include "support/sample_source.h"

namespace qm::test {
namespace {

using db::Value;
using Row = std::vector<Value>;

// The LOB contents expected in the row with ID 1. Their sizes in bytes also give the number of
// pieces expected when LOBs are read in small parts.
const std::string& kClob = allTypesClob();
const std::string& kNclob = allTypesNclob();
const std::string& kBlob = allTypesBlob();

class ValuesTest : public OciTest {
protected:
    void SetUp() override {
        OciTest::SetUp();
        // Brings the table with the rows 1 and 2 that the tests expect. The insert below adds row
        // 3 with the edge cases: negative and very large numbers, empty strings and LOBs, and
        // dates far in the past.
        addAllTypesTable(db);
        db.exec(
            "insert into ALLTYPES values(3, -7, -0.05, 1e100, '', 'x', 'abcde',"
            " '-4712-01-01 00:00:00', '0099-12-31 23:59:59.999999',"
            " '1999-12-31 23:30:00.000000 -01:00', '2024-12-31 23:59:59.999999 -02:00',"
            " '-01-06', '-00 00:00:01.000000', -0.125, -2.5, X'7F', '', '', X'')");
    }

    std::unique_ptr<db::SourceSession> session = nullptr;
    // Members are destroyed only after TearDown, which counts the live handles, so the session has
    // to be closed here.
    void releaseAll() override { session.reset(); }
};

TEST_F(ValuesTest, EveryTypeArrivesAsTheValueItHolds) {
    session = connect();
    // Row 3 shows the shift to UTC: 23:30 on 31 December 1999 at -01:00 becomes 00:30 on 1 January
    // 2000. A NUMBER comes without a zero before the point, as .5, while the BINARY_FLOAT reads
    // 0.1. The CHAR value ab is padded to its five characters. The RAW value is given with its
    // length, because it starts with a zero byte that would end a C string.
    const std::vector<Row> expected = {
        {Value::decimal("1"), Value::decimal("12345678901"), Value::decimal(".5"),
         Value::decimal("12345678901234567890123456789012345678"),
         Value::text("naïve café, 東京, 🚀"), Value::text("Ünwetter ⚡"), Value::text("ab   "),
         Value::dateTime("2024-03-01 12:34:56"), Value::dateTime("2024-03-01 12:34:56.123456"),
         Value::dateTime("2024-03-01 12:00:00.000000"),
         Value::dateTime("2024-02-29 20:00:00.250000"), Value::text("+02-03"),
         Value::text("+01 02:03:04.500000"), Value::real(3.25), Value::decimal("0.1"),
         Value::bytes(std::string("\x00\xff\x10", 3)), Value::text(kClob), Value::text(kNclob),
         Value::bytes(kBlob)},
        {Value::decimal("2"), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
         Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
         Value()},
        // '' is NULL in Oracle, but an empty LOB is not; a date before the common era keeps
        // its minus sign; zoned values cross the day and the year on their way to UTC.
        {Value::decimal("3"), Value::decimal("-7"), Value::decimal("-.05"),
         Value::decimal("1E+100"), Value(), Value::text("x"), Value::text("abcde"),
         Value::dateTime("-4712-01-01 00:00:00"), Value::dateTime("0099-12-31 23:59:59.999999"),
         Value::dateTime("2000-01-01 00:30:00.000000"),
         Value::dateTime("2025-01-01 01:59:59.999999"), Value::text("-01-06"),
         Value::text("-00 00:00:01.000000"), Value::real(-0.125), Value::decimal("-2.5"),
         Value::bytes("\x7f"), Value::text(""), Value::text(""), Value::bytes("")},
    };
    const std::vector<Row> rows = readAll(*session, "select * from \"ALLTYPES\" order by ID");
    // Ends the test on a wrong count, since the loop below uses the row number as an index into
    // both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        // On a row with too few columns, at() throws and the test fails, where plain indexing
        // would read past the end.
        for (size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(rows[r].at(c), expected[r][c]) << "row " << r + 1 << ", column " << c + 1;
    }
}

TEST_F(ValuesTest, ColumnsAreDescribedWithTheirOracleTypes) {
    session = connect();
    const std::unique_ptr<db::Cursor> cursor = session->query("select * from ALLTYPES");
    // No row has been fetched yet: the columns must be known as soon as the query is open.
    EXPECT_EQ(described(*cursor),
              (std::vector<std::string>{
                  "ID NUMBER", "N_PLAIN NUMBER", "N_DEC NUMBER", "N_BIG NUMBER", "V VARCHAR2",
                  "NV NVARCHAR2", "C CHAR", "D DATE", "TS TIMESTAMP",
                  "TSLTZ TIMESTAMP WITH LOCAL TIME ZONE", "TSTZ TIMESTAMP WITH TIME ZONE",
                  "IYM INTERVAL YEAR TO MONTH", "IDS INTERVAL DAY TO SECOND", "BD BINARY_DOUBLE",
                  "BF BINARY_FLOAT", "R RAW", "CL CLOB", "NCL NCLOB", "BL BLOB"}));
    // Index 2 is N_DEC. Its type name is plain NUMBER, so precision and scale are checked on their
    // own.
    EXPECT_EQ(cursor->columns()[2].precision, 12);
    EXPECT_EQ(cursor->columns()[2].scale, 2);
}

TEST_F(ValuesTest, LobsArriveWholeFromPiecesThatSplitCharacters) {
    FakeClient::get().setLobPieceLimit(7);  // 7 bytes: most pieces end inside a character
    session = connect();
    const std::vector<Row> rows =
        readAll(*session, "select CL, NCL, BL from \"ALLTYPES\" where ID = 1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value::text(kClob));
    EXPECT_EQ(rows[0][1], Value::text(kNclob));
    EXPECT_EQ(rows[0][2], Value::bytes(kBlob));
    // Adding 6 before dividing by 7 rounds up: 14 bytes take 2 pieces, 15 take 3. Each LOB is
    // rounded by itself because a piece never spans two of them. The exact count also shows that
    // no extra call is made to find the end.
    const size_t pieces = (kClob.size() + 6) / 7 + (kNclob.size() + 6) / 7 + (kBlob.size() + 6) / 7;
    EXPECT_EQ(FakeClient::get().calls("OCILobRead2"), static_cast<int>(pieces));
}

TEST_F(ValuesTest, ALobLargerThanTheReadBufferTakesSeveralPieces) {
    const std::string big = patternBytes(600000);
    db.addTable("BIGLOB", {{"ID", "NUMBER(10)"}, {"BL", "BLOB"}});
    db.exec("insert into BIGLOB values(1, " + hexLiteral(big) + ")");
    session = connect();
    const std::vector<Row> rows = readAll(*session, "select BL from BIGLOB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value::bytes(big));
    // No piece limit is set here, so the number of calls depends on the driver's buffer. The test
    // asks only for more than one.
    EXPECT_GT(FakeClient::get().calls("OCILobRead2"), 1);
}

TEST_F(ValuesTest, LongAndLongRawArriveWhole) {
    const std::string longText = repeatText("a LONG text ☃ ", 5000);
    const std::string longBytes = patternBytes(100000);
    db.addTable("LONGTEXT", {{"ID", "NUMBER(10)"}, {"TXT", "LONG"}});
    db.addTable("LONGBIN", {{"ID", "NUMBER(10)"}, {"BIN", "LONG RAW"}});
    // An empty string in a LONG column is expected to arrive as NULL, like the NULL in row 2,
    // whereas an empty CLOB arrives as empty text.
    db.exec("insert into LONGTEXT values(1, " + sqlQuote(longText) + "), (2, NULL), (3, '')");
    db.exec("insert into LONGBIN values(1, " + hexLiteral(longBytes) + "), (2, NULL)");
    session = connect();
    EXPECT_EQ(readAll(*session, "select TXT from LONGTEXT order by ID"),
              (std::vector<Row>{{Value::text(longText)}, {Value()}, {Value()}}));
    EXPECT_EQ(readAll(*session, "select BIN from LONGBIN order by ID"),
              (std::vector<Row>{{Value::bytes(longBytes)}, {Value()}}));
}

TEST_F(ValuesTest, ALongValueBeyondTheBoundStopsTheReadNamingTheColumn) {
    db.addTable("HUGELONG", {{"ID", "NUMBER(10)"}, {"TXT", "LONG"}});
    // n zero bytes in hex, each "00" made "ab": 2n letters, one more than the bound.
    static_assert((db::oci::kLongLimit + 1) % 2 == 0);
    // With the bound of 16777215 that the message gives, 8388608 zero bytes become 16777216 hex
    // digits, and replacing each pair keeps that length. Building the value inside the database
    // keeps a literal of that size out of the statement.
    db.exec("insert into HUGELONG values(1, replace(hex(zeroblob(" +
            std::to_string((db::oci::kLongLimit + 1) / 2) + ")), '00', 'ab'))");
    session = connect();
    try {
        readAll(*session, "select TXT from HUGELONG");
        FAIL() << "the value was read";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A value of column TXT is longer than 16777215 bytes, the most Quillmere reads "
                  "from a LONG column");
    }
}

TEST_F(ValuesTest, TheRowQueryOfAMissingTableShowsTheServersMessage) {
    session = connect();
    try {
        // The error is expected from opening the query, before any row is asked for.
        session->query("select * from \"NOSUCH\"");
        FAIL() << "the query opened";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");
    }
}

class ArrayFetchTest : public ValuesTest, public ::testing::WithParamInterface<int> {};

TEST_P(ArrayFetchTest, EveryRowArrivesOnceInOrderInFullArrays) {
    const int count = GetParam();
    db.addTable("NUMS", {{"ID", "NUMBER(10)"}, {"NAME", "VARCHAR2(40)"}});
    // The recursive part always starts with the row 1, even for a count of 0. The outer condition
    // n <= 0 then drops it, so that case really has an empty table.
    db.exec(
        "insert into NUMS with recursive seq(n) as (select 1 union all select n + 1 from seq"
        " where n < " +
        std::to_string(count) +
        ") select n, 'row ' || n from seq where n <= " + std::to_string(count));
    session = connect();
    const std::vector<Row> rows = readAll(*session, "select * from \"NUMS\" order by ID");
    ASSERT_EQ(rows.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Stops at the first wrong row, since one lost or repeated row would shift all the later
        // ones and report each of them.
        ASSERT_EQ(rows[i], (Row{Value::decimal(std::to_string(i + 1)),
                                Value::text("row " + std::to_string(i + 1))}));
    }
    // One round trip a full array, and one that brings the rest (or says there is none).
    const int arrays = count / static_cast<int>(db::oci::kMaxRowsPerFetch) + 1;
    // Taking 500 rows to an array, 1234 rows need 1234 / 500 + 1 = 3 fetches. 1000 rows need 3 as
    // well, the last one bringing nothing, and an empty table still needs 1.
    EXPECT_EQ(FakeClient::get().calls("OCIStmtFetch2"), arrays);
}

// The counts cover an empty result, a single row, one row either side of 500 and 500 itself, two
// times 500, and a last array that is partly filled.
INSTANTIATE_TEST_SUITE_P(RowCounts, ArrayFetchTest,
                         ::testing::Values(0, 1, 499, 500, 501, 1000, 1234));

TEST_F(ValuesTest, AFailureInTheMiddleOfTheRowsEndsTheReadWithTheServersMessage) {
    db.addTable("NUMS", {{"ID", "NUMBER(10)"}});
    db.exec(
        "insert into NUMS with recursive seq(n) as (select 1 union all select n + 1 from seq"
        " where n < 1234) select n from seq");
    // The second fetch is made to fail, so there must be more rows than one array holds. That is
    // why the table has 1234 of them.
    FakeClient::get().failCall("OCIStmtFetch2", 2, 3113);
    session = connect();
    const std::unique_ptr<db::Cursor> cursor = session->query("select * from NUMS");
    size_t read = 0;
    try {
        while (cursor->fetch())
            ++read;
        FAIL() << "every row was read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ORA-03113: end-of-file on communication channel");
    }
    // The rows of the first array were all handed out before the error, and none came from the
    // array that failed.
    EXPECT_EQ(read, db::oci::kMaxRowsPerFetch);
}

TEST_F(ValuesTest, AFailedLobReadEndsTheReadWithTheServersMessage) {
    FakeClient::get().failCall("OCILobRead2", 1, 3113);
    session = connect();
    try {
        readAll(*session, "select CL from ALLTYPES where ID = 1");
        FAIL() << "the LOB was read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ORA-03113: end-of-file on communication channel");
    }
}

TEST_F(ValuesTest, ACursorMayOutliveItsSession) {
    session = connect();
    std::unique_ptr<db::Cursor> cursor = session->query("select ID from ALLTYPES order by ID");
    // Gives up the test's own hold on the session. The cursor has to keep the connection open by
    // itself, or the fetch below would have nothing to read from.
    session.reset();
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0), Value::decimal("1"));
    // Releasing the cursor lets go of the connection, so the logoff must have happened by the next
    // line, and only once although session and cursor both used it.
    cursor.reset();
    EXPECT_EQ(FakeClient::get().calls("OCILogoff"), 1);
}

}  // namespace
}  // namespace qm::test
