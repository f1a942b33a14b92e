// The wizard converting a schema of the fake Oracle database into the real MySQL
// (MariaDB) server, every type of the type table included, and the rows read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "oci/all_types.h"
#include "oci/oci_mysql_fixture.h"
#include "platform/text.h"
#include "support/sample_source.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// The tests fill tables of the fake Oracle database, let convert() run the wizard over them, and
// compare what rows() reads back from MySQL with literal expected values. The long values are
// constants here so that the insert and the expectation use the same bytes. Tables, rows and the
// LOB piece limit have to be in place before convert() is called, since it runs the whole
// conversion before it returns.
const std::string& kClob = allTypesClob();
const std::string& kNclob = allTypesNclob();
const std::string& kBlob = allTypesBlob();
const std::string kLongText = repeatText("a LONG text ☃ ", 2000);
const std::string kLongRaw = repeatText("raw ☃ bytes ", 1000);  // mediumtext takes valid UTF-8

class OracleToMySqlTest : public OciToMySqlTest {
protected:
    // Runs the wizard from step 1 to the end of the conversion of `tables`.
    void convert(const Lines& tables) {
        shell::Wizard& form = connectedWizard();
        // MySQL's older utf8 holds at most 3 bytes a character, so the 4-byte 🚀 in ALLTYPES needs
        // utf8mb4.
        form.form().setComboText("cbcharset", "utf8mb4");
        wizard.goToStep(5);
        ASSERT_EQ(form.step(), 5) << (wizard.ui.errors.empty() ? "" : wizard.ui.errors[0]);
        // The list is emptied first, so the run converts just the tables the test names.
        shell::list::clear(wizard["selecttables"]);
        for (const std::string& t : tables)
            shell::list::add(wizard["selecttables"], t);
        form.click("btnext");
        EXPECT_TRUE(wizard.ui.errors.empty()) << wizard.ui.errors[0];
        EXPECT_EQ(form.failedTables(), 0) << text::join(wizard["sc"].items, "\n");
    }

    // The rows of a MySQL query, each value as text, NULL as "(null)".
    std::vector<Lines> rows(const std::string& sql) {
        std::unique_ptr<db::Cursor> cursor = session().query(sql);
        std::vector<Lines> out;
        while (cursor->fetch()) {
            Lines row;
            for (size_t i = 0; i < cursor->columns().size(); ++i) {
                const db::Value& v = cursor->value(i);
                row.push_back(v.isNull() ? "(null)" : v.toText());
            }
            out.push_back(std::move(row));
        }
        return out;
    }
};

TEST_F(OracleToMySqlTest, EveryTypeOfTheTypeTableArrivesIntact) {
    addAllTypesTable(db);
    // Row 3 holds the low and negative ends of the types. The 38-digit number goes through
    // exactNumber, as a double would keep only about 17 of its digits.
    db.exec("insert into ALLTYPES values(3, -7, -0.05, " +
            exactNumber("-99999999999999999999999999999999999999") +
            ", '', 'x', 'abcde', '1000-01-01 00:00:00', '9999-12-31 23:59:59.999999',"
            " '1999-12-31 23:30:00.000000 -01:00', '2024-12-31 23:59:59.999999 -02:00',"
            " '-01-06', '-00 00:00:01.000000', -0.125, -2.5, X'7F', '', '', X'')");
    db.addIndex("ALLTYPES_PK", "ALLTYPES", true, {"ID"});
    db.addIndex("ALLTYPES_V_C", "ALLTYPES", false, {"V", "C"});
    // Oracle allows one LONG or LONG RAW column in a table, so each of the two gets a table of its
    // own.
    db.addTable("LONGTEXT", {{"ID", "NUMBER(10)"}, {"TXT", "LONG"}});
    db.exec("insert into LONGTEXT values(1, " + sqlQuote(kLongText) + "), (2, NULL)");
    db.addTable("LONGBIN", {{"ID", "NUMBER(10)"}, {"BIN", "LONG RAW"}});
    db.exec("insert into LONGBIN values(1, " + hexLiteral(kLongRaw) + "), (2, NULL)");
    // With pieces this small a character of several bytes, such as the 3-byte ☃, can be split
    // between two pieces and has to be joined again.
    FakeClient::get().setLobPieceLimit(7);

    convert({"ALLTYPES", "LONGTEXT", "LONGBIN"});

    const std::string n = "(null)";
    // The times with a zone arrive in UTC: 1999-12-31 23:30 at -01:00 becomes 2000-01-01 00:30.
    // Row 3's empty VARCHAR2 is expected as NULL, as Oracle treats it, while its empty LOBs stay
    // empty. The binary value is built with its length of 3, because its first byte is 0x00 and
    // would end a plain C string.
    EXPECT_EQ(
        rows("select * from `ALLTYPES` order by ID"),
        (std::vector<Lines>{{"1", "12345678901", "0.50", "12345678901234567890123456789012345678",
                             "naïve café, 東京, 🚀", "Ünwetter ⚡", "ab   ", "2024-03-01 12:34:56",
                             "2024-03-01 12:34:56.123456", "2024-03-01 12:00:00.000000",
                             "2024-02-29 20:00:00.250000", "+02-03", "+01 02:03:04.500000", "3.25",
                             "0.1", std::string("\x00\xff\x10", 3), kClob, kNclob, kBlob},
                            {"2", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n},
                            {"3", "-7", "-0.05", "-99999999999999999999999999999999999999", n, "x",
                             "abcde", "1000-01-01 00:00:00", "9999-12-31 23:59:59.999999",
                             "2000-01-01 00:30:00.000000", "2025-01-01 01:59:59.999999", "-01-06",
                             "-00 00:00:01.000000", "-0.125", "-2.5", "\x7f", "", "", ""}}));
    EXPECT_EQ(rows("select * from `LONGTEXT` order by ID"),
              (std::vector<Lines>{{"1", kLongText}, {"2", n}}));
    EXPECT_EQ(rows("select * from `LONGBIN` order by ID"),
              (std::vector<Lines>{{"1", kLongRaw}, {"2", n}}));
    // The order by seq_in_index shows that the two-column index kept V before C; non_unique 0
    // shows that the unique index stayed unique.
    EXPECT_EQ(
        rows("select index_name, non_unique, column_name from information_schema.statistics"
             " where table_schema = database() and table_name = 'ALLTYPES'"
             " order by index_name, seq_in_index"),
        (std::vector<Lines>{
            {"ALLTYPES_PK", "0", "ID"}, {"ALLTYPES_V_C", "1", "V"}, {"ALLTYPES_V_C", "1", "C"}}));
    // The LOBs came in pieces of 7 bytes.
    EXPECT_GT(FakeClient::get().calls("OCILobRead2"),
              static_cast<int>((kClob.size() + kNclob.size() + kBlob.size()) / 7));
}

TEST_F(OracleToMySqlTest, ATableOfManyArraysArrivesWhole) {
    db.addTable("EVENTS", {{"ID", "NUMBER(10)"}, {"NOTE", "VARCHAR2(60)"}});
    // The recursive query makes the rows 1 to 12345 inside the fake database, each with a note
    // that carries its own number.
    db.exec(
        "insert into EVENTS with recursive seq(n) as (select 1 union all select n + 1 from"
        " seq where n < 12345) select n, 'Überstunden Nr. ' || n from seq");

    convert({"EVENTS"});

    // The three figures together catch lost, doubled and mixed-up rows: the IDs add up to 12345 *
    // 12346 / 2 = 76205685, and a note repeated from an earlier array would lower the distinct
    // count.
    EXPECT_EQ(rows("select count(*), sum(ID), count(distinct NOTE) from `EVENTS`"),
              (std::vector<Lines>{{"12345", "76205685", "12345"}}));
    EXPECT_EQ(rows("select NOTE from `EVENTS` where ID = 12345"),
              (std::vector<Lines>{{"Überstunden Nr. 12345"}}));
    const Lines& log = wizard["sc"].items;
    EXPECT_NE(std::find(log.begin(), log.end(), "Insert table EVENTS 12345 Rows ...Done"),
              log.end())
        << text::join(log, "\n");
}

}  // namespace
}  // namespace qm::test
