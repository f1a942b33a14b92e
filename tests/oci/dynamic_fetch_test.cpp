// Values without a useful bound, fetched piece by piece into room the driver hands out:
// LONG and LONG RAW, and the newer JSON and VECTOR read as their text. Arrays stay large
// for them (a fixed buffer of the largest value would allow one row a round trip), every
// value arrives whole up to the bound, and a longer one stops the read naming its column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/oci/oci_types.h"
#include "oci/all_types.h"
#include "oci/oci_fixture.h"
#include "platform/error.h"
#include "support/sample_source.h"

namespace qm::test {
namespace {

using db::Value;
using Row = std::vector<Value>;

// Each test builds tables in the fake database, opens a session on them and checks what the
// driver's cursors hand back. Two tests compare the number of OCIStmtFetch2 calls with the array
// size, and the others look at sizes, contents, NULLs and error texts. The sizes come from the
// driver's own constants, so the cases follow when those change. The session sits in the fixture,
// where releaseAll can drop it.
class DynamicFetchTest : public OciTest {
protected:
    void releaseAll() override { session.reset(); }

    // `count` rows numbered from 1, with `value` (an SQL expression of n) in the second
    // column.
    void fill(const std::string& table, int count, const std::string& value) {
        // `value` is pasted in as it stands, so text has to bring its own quotes, as in "'note '
        // || n". The seed row is inserted before `count` is looked at, so `count` must be at least
        // 1.
        db.exec("insert into " + table +
                " with recursive seq(n) as (select 1 union all select n + 1 from seq where n < " +
                std::to_string(count) + ") select n, " + value + " from seq");
    }

    // The count is a running total, so a test takes it before the read and subtracts.
    int fetchCalls() const { return FakeClient::get().calls("OCIStmtFetch2"); }

    std::unique_ptr<db::SourceSession> session;
};

TEST_F(DynamicFetchTest, ATableWithALongColumnIsFetchedInFullArrays) {
    db.addTable("NOTES", {{"ID", "NUMBER(10)"}, {"TXT", "LONG"}});
    fill("NOTES", 1000, "'note ' || n");
    session = connect();
    // Taken after connecting, so that fetches made while logging on stay out of the difference.
    const int before = fetchCalls();
    const std::vector<Row> rows = readAll(*session, "select * from NOTES order by ID");
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[999], (Row{Value::decimal("1000"), Value::text("note 1000")}));
    // The division gives the full arrays, and the 1 is the call that meets the end, with the
    // leftover rows or none. If an array held 100 rows, 1000 rows would take 10 full calls and an
    // eleventh that only reports OCI_NO_DATA.
    EXPECT_EQ(fetchCalls() - before, 1000 / static_cast<int>(db::oci::kMaxLobRowsPerFetch) + 1);
}

// USER_TAB_COLUMNS has the LONG column DATA_DEFAULT, and the program reads it with
// "select *" for every table it creates.
TEST_F(DynamicFetchTest, TheColumnDictionaryOfAWideTableTakesFewRoundTrips) {
    std::vector<FakeOracleDb::Column> columns;
    // The dictionary holds one row for each column, so 400 columns give the 400 rows counted
    // below, each with a default to read.
    for (int i = 1; i <= 400; ++i)
        columns.push_back({"C" + std::to_string(i), "NUMBER(10)", "DEFAULT " + std::to_string(i)});
    db.addTable("WIDE", columns);
    session = connect();
    const int before = fetchCalls();
    const std::vector<Row> rows = readAll(
        *session, "select * from user_tab_columns where table_name = 'WIDE' order by column_id");
    ASSERT_EQ(rows.size(), 400u);
    EXPECT_EQ(fetchCalls() - before, 400 / static_cast<int>(db::oci::kMaxLobRowsPerFetch) + 1);
}

// Sizes around the first piece, across many pieces, and exactly at the bound.
TEST_F(DynamicFetchTest, ValuesOfEverySizeArriveWhole) {
    db.addTable("SIZES", {{"ID", "NUMBER(10)"}, {"TXT", "LONG"}, {"BIN", "LONG RAW"}});
    const size_t first = db::oci::kFirstPieceBytes;
    // One byte less than the first piece, exactly its size and one more show whether the driver
    // asks for a second piece only when it must. The 3145735 bytes of the fifth size do not end on
    // a round boundary.
    const std::vector<size_t> sizes = {1,         first - 1,           first,
                                       first + 1, 3 * 1024 * 1024 + 7, db::oci::kLongLimit};
    // Hex gives two digits a byte, so size / 2 + 1 zero bytes are enough for odd sizes too: size 1
    // makes "00", then "ab", cut to "a". Binary values of 100000 bytes or more come from zeroblob,
    // which keeps the statement short.
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Letters and the bytes 0..255, each of the size.
        db.exec("insert into SIZES values(" + std::to_string(i + 1) +
                ", substr(replace(hex(zeroblob(" + std::to_string(sizes[i] / 2 + 1) +
                ")), '00', 'ab'), 1, " + std::to_string(sizes[i]) + "), " +
                (sizes[i] < 100000 ? hexLiteral(patternBytes(sizes[i]))
                                   : "zeroblob(" + std::to_string(sizes[i]) + ")") +
                ")");
    }
    // Number 99 sorts behind the sized rows, so the NULLs follow the longest value and must not
    // show anything left over from it.
    db.exec("insert into SIZES values(99, NULL, NULL)");
    session = connect();
    const std::unique_ptr<db::Cursor> cursor = session->query("select * from SIZES order by ID");
    for (size_t i = 0; i < sizes.size(); ++i) {
        ASSERT_TRUE(cursor->fetch());
        const std::string text = cursor->value(1).toText();
        EXPECT_EQ(text.size(), sizes[i]) << "LONG of " << sizes[i] << " bytes";
        // A piece that was skipped or never filled would leave other bytes between the letters.
        EXPECT_EQ(text.find_first_not_of("ab"), std::string::npos);
        const std::string bytes = cursor->value(2).toText();
        EXPECT_EQ(bytes.size(), sizes[i]) << "LONG RAW of " << sizes[i] << " bytes";
        // The larger values are zero bytes instead of the pattern, so for them the length alone is
        // compared.
        if (sizes[i] < 100000) {
            EXPECT_EQ(bytes, patternBytes(sizes[i]));
        }
    }
    ASSERT_TRUE(cursor->fetch());
    EXPECT_TRUE(cursor->value(1).isNull());
    EXPECT_TRUE(cursor->value(2).isNull());
    EXPECT_FALSE(cursor->fetch());
}

TEST_F(DynamicFetchTest, JsonVectorAndBooleanArriveAsTheirText) {
    db.addTable("NEWER", {{"ID", "NUMBER(10)"},
                          {"DOC", "JSON"},
                          {"EMB", "VECTOR(3, FLOAT32)"},
                          {"FLAG", "BOOLEAN"}});
    // Each item takes 22 bytes in UTF-8, so the document is about 44,000 bytes long. The ï and the
    // ☃ take two and three bytes, so a piece may end inside a character and the parts must still
    // join up. The closing {} follows the comma of the last item and keeps the JSON valid.
    const std::string doc = "{\"items\":[" + repeatText("{\"name\":\"naïve ☃\"},", 2000) + "{}]}";
    db.exec("insert into NEWER values(1, " + sqlQuote(doc) +
            ", '[1.5,2,-3.25]', 1),"
            " (2, NULL, NULL, NULL), (3, '{}', '[0,0,0]', 0)");
    session = connect();
    const std::unique_ptr<db::Cursor> cursor = session->query("select * from NEWER order by ID");
    EXPECT_EQ(described(*cursor),
              (std::vector<std::string>{"ID NUMBER", "DOC JSON", "EMB VECTOR", "FLAG BOOLEAN"}));
    std::vector<Row> rows;
    while (cursor->fetch())
        rows.push_back({cursor->value(1), cursor->value(2), cursor->value(3)});
    // The flags went in as 1 and 0 and come back as words, while a NULL stays a NULL for all three
    // types.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {Value::text(doc), Value::text("[1.5,2,-3.25]"), Value::text("TRUE")},
                        {Value(), Value(), Value()},
                        {Value::text("{}"), Value::text("[0,0,0]"), Value::text("FALSE")}}));
}

TEST_F(DynamicFetchTest, AValueBeyondTheBoundStopsTheReadNamingColumnAndType) {
    // The text is built from two letters a byte, so it can be exactly one byte over the bound only
    // if that length is even: 8388608 zero bytes give 16777216 letters.
    static_assert((db::oci::kLongLimit + 1) % 2 == 0);
    const std::string overBound =
        "replace(hex(zeroblob(" + std::to_string((db::oci::kLongLimit + 1) / 2) + ")), '00', 'ab')";
    for (const std::string type : {"LONG", "JSON"}) {
        SCOPED_TRACE(type);
        const std::string table = "HUGE_" + type;
        db.addTable(table, {{"ID", "NUMBER(10)"}, {"TXT", type}});
        db.exec("insert into " + table + " values(1, 'small'), (2, " + overBound + ")");
        session = connect();
        const std::unique_ptr<db::Cursor> cursor =
            session->query("select * from " + table + " order by ID");
        // The small row must still be delivered, even if the driver fetched it together with the
        // one that is too long.
        ASSERT_TRUE(cursor->fetch());
        try {
            cursor->fetch();
            // ADD_FAILURE lets the loop go on to the next type, where FAIL would leave the test.
            ADD_FAILURE() << "the value was read";
        } catch (const Error& e) {
            // The bound is written out here, so a change of kLongLimit needs a new text as well.
            EXPECT_EQ(std::string(e.what()),
                      "A value of column TXT is longer than 16777215 bytes, the most Quillmere "
                      "reads from a " +
                          type + " column");
        }
        session.reset();
    }
}

TEST_F(DynamicFetchTest, AColumnTheClientCannotDefineIsNamedWithItsType) {
    db.addTable("NEWER", {{"ID", "NUMBER(10)"}, {"DOC", "JSON"}});
    session = connect();
    // ID is defined first, so the second define is the one for DOC.
    FakeClient::get().failCall("OCIDefineByPos2", 2, 932);
    try {
        // The error has to come from opening the query, before any row is fetched.
        session->query("select * from NEWER");
        FAIL() << "the query opened";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Column DOC (JSON) cannot be read: ORA-00932: inconsistent datatypes");
    }
}

}  // namespace
}  // namespace qm::test
