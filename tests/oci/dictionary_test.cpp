// The engine's dictionary queries, sent as the engine sends them, read through the
// data-access layer by field name as the engine reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/sql_connection.h"
#include "db/sql_dataset.h"
#include "oci/oci_fixture.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

class DictionaryTest : public OciTest {
protected:
    void SetUp() override {
        OciTest::SetUp();
        db.addTable("EMP", {{"ID", "NUMBER"},
                            {"NAME", "VARCHAR2(40)", "'n/a'"},
                            {"HIRED", "DATE", "SYSDATE "},
                            {"SALARY", "NUMBER(10,2)"},
                            {"NOTES", "NCLOB"}});
        db.addTable("DEPT", {{"ID", "NUMBER(4)"}});
        db.addIndex("EMP_PK", "EMP", true, {"ID"});
        db.addIndex("EMP_NAME_HIRED", "EMP", false, {"NAME", "HIRED"});
        db.addIndex("DEPT_PK", "DEPT", true, {"ID"});
        connection.params = lines(service(), "scott", "tiger");
        connection.open();
        dictionary.setConnection(&connection);
    }
    void releaseAll() override { connection.close(); }

    // Each row's named fields as text, NULL as "(null)".
    Lines read(const std::string& sql, const std::vector<const char*>& fields) {
        dictionary.close();
        dictionary.commandText = sql;
        dictionary.open();
        Lines out;
        for (dictionary.first(); !dictionary.eof(); dictionary.next()) {
            std::string line;
            for (const char* f : fields) {
                const db::Value& v = dictionary.fieldByName(f);
                line += (line.empty() ? "" : "|") + (v.isNull() ? "(null)" : v.toText());
            }
            out.push_back(line);
        }
        dictionary.close();
        return out;
    }

    db::DefaultConnectionFactory factory{options};
    db::SqlConnection connection{"oracleconn", db::DriverKind::Oracle, factory};
    db::SqlDataSet dictionary{"oracledata"};
};

TEST_F(DictionaryTest, TheCatalogueListsTheUsersTables) {
    EXPECT_EQ(read("select  table_name   from   user_tables order by table_name", {"TABLE_NAME"}),
              (Lines{"DEPT", "EMP"}));
}

TEST_F(DictionaryTest, TheColumnQueryGivesEveryColumnInOrderWithItsLongDefault) {
    EXPECT_EQ(read("select * from user_tab_columns where table_name = 'EMP' order by column_id",
                   {"column_name", "data_type", "data_length", "data_precision", "data_scale",
                    "DATA_DEFAULT"}),
              (Lines{"ID|NUMBER|22|(null)|(null)|(null)", "NAME|VARCHAR2|40|(null)|(null)|'n/a'",
                     "HIRED|DATE|7|(null)|(null)|SYSDATE ", "SALARY|NUMBER|22|10|2|(null)",
                     "NOTES|NCLOB|4000|(null)|(null)|(null)"}));
}

TEST_F(DictionaryTest, TheIndexQueryGivesEachIndexsColumnsInPosition) {
    EXPECT_EQ(read("select   i.index_name key_name,i.uniqueness,C.Column_Name "
                   "Column_name,c.column_position  Seq_in_index  from   user_indexes   "
                   "i,user_ind_columns   c   where   i.index_name=c.index_name   and   "
                   "i.table_name='EMP'   order   by     i.index_name,c.column_position",
                   {"key_name", "uniqueness", "Column_name", "Seq_in_index"}),
              (Lines{"EMP_NAME_HIRED|NONUNIQUE|NAME|1", "EMP_NAME_HIRED|NONUNIQUE|HIRED|2",
                     "EMP_PK|UNIQUE|ID|1"}));
}

}  // namespace
}  // namespace qm::test
