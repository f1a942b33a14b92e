// The table options of a settings file through the unattended program's own runner, against
// the throwaway MariaDB server: what arrives in MySQL, what the log says, that the
// verification agrees, and that a bad option stops the run before anything is sent.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "headless_server_fixture.h"

namespace qm::test {
namespace {

using Source = SampleSource;

class TableOptionsRunTest : public HeadlessServerTest {
protected:
    // Runs the listed tables with the option lines; verification on.
    int run(const Lines& tables, const Lines& options,
            const std::function<void(engine::ConversionSettings&)>& change = {}) {
        engine::ConversionSettings s = settings();
        s.allTables = false;
        s.tables = tables;
        s.verify = true;
        if (change)
            change(s);
        return runBatch(s, {}, options);
    }

    // The rows of a query, each as its values joined by '|' (NULL as "NULL").
    Lines rows(const std::string& sql) {
        Lines found;
        auto cursor = session().query(sql);
        while (cursor->fetch()) {
            std::string row;
            for (size_t i = 0; i < cursor->columns().size(); ++i)
                row += (i > 0 ? "|" : "") + (cursor->value(i).isNull() ? std::string("NULL")
                                                                       : cursor->value(i).toText());
            found.push_back(row);
        }
        return found;
    }
    // The columns of a MySQL table with their types, in their order: "NAME type".
    Lines columnsOf(std::string table) {
        for (size_t at = table.find('\''); at != std::string::npos; at = table.find('\'', at + 2))
            table.insert(at, 1, '\'');
        return rows(
            "select concat(column_name, ' ', column_type) from information_schema.columns "
            "where table_schema = database() and table_name = '" +
            table + "' order by ordinal_position");
    }
};

// Each case: the source's tables, the options, and what MySQL and the log must show.
TEST_F(TableOptionsRunTest, EachOptionShapesWhatArrivesAndTheVerificationAgrees) {
    struct Case {
        const char* name;
        std::function<void(Source&)> setUp;
        Lines tables;
        Lines options;
        std::string table;   // the MySQL table to look at
        Lines columns;       // its columns
        std::string select;  // a query of its rows
        Lines rows;
        Lines logHas;
    };
    const std::vector<Case> cases = {
        {"filter",
         [](Source&) {},
         {"EMP"},
         {"filter1=EMP where ID >= 2 and NAME <> 'three'"},
         "EMP",
         {"ID decimal(10,0)", "NAME varchar(20)"},
         "select ID, NAME from EMP order by ID",
         {"2|two"},
         {"Rows of table EMP where ID >= 2 and NAME <> 'three'", "Verify table EMP"}},
        {"left-out LOB",
         [](Source& s) {
             s.addTable("DOCS", {Source::number("ID", 10, 0), Source::plain("BODY", "CLOB", 4000),
                                 Source::varchar2("TITLE", 10)});
             s.exec("insert into DOCS values (1, 'a long body', 'first'), (2, NULL, 'second')");
         },
         {"DOCS"},
         {"leave_out1=DOCS.BODY"},
         "DOCS",
         {"ID decimal(10,0)", "TITLE varchar(10)"},
         "select ID, TITLE from DOCS order by ID",
         {"1|first", "2|second"},
         {"Column BODY of table DOCS is left out"}},
        {"renamed table and column, with its index",
         [](Source& s) { s.addIndex("EMP_NAME_IX", "EMP", std::nullopt, {"NAME"}); },
         {"EMP"},
         {"rename1=EMP -> STAFF", "rename2=EMP.NAME -> FULL_NAME"},
         "STAFF",
         {"ID decimal(10,0)", "FULL_NAME varchar(20)"},
         "select ID, FULL_NAME from STAFF order by ID",
         {"1|one", "2|two", "3|three"},
         {"Column NAME of table EMP is FULL_NAME in STAFF", "Create table STAFF...Done"}},
        {"NUMBER without precision holding cents",
         [](Source& s) {
             s.addTable("SALES", {Source::number("ID", 10, 0), Source::number("AMOUNT_SOLD")});
             s.exec("insert into SALES values (1, 12.34), (2, 1000), (3, -0.5)");
         },
         {"SALES"},
         {"column_type1=SALES.AMOUNT_SOLD -> decimal(20,4)"},
         "SALES",
         {"ID decimal(10,0)", "AMOUNT_SOLD decimal(20,4)"},
         "select ID, AMOUNT_SOLD from SALES order by ID",
         {"1|12.3400", "2|1000.0000", "3|-0.5000"},
         {"Column AMOUNT_SOLD of table SALES is decimal(20,4) as chosen"}},
        {"a rule for all tables",
         [](Source& s) {
             s.addTable("COSTS", {Source::number("ID", 10, 0), Source::number("PRICE")});
             s.exec("insert into COSTS values (1, 0.125)");
         },
         {"COSTS"},
         {"type_rule1=NUMBER -> decimal(38,10)", "type_rule2=NUMBER(10) -> bigint"},
         "COSTS",
         {"ID bigint(20)", "PRICE decimal(38,10)"},
         "select ID, PRICE from COSTS",
         {"1|0.1250000000"},
         {"Verify table COSTS"}},
        {"hostile names in every position",
         [](Source& s) {
             s.addTable("we\"ird`t", {Source::number("ID", 10, 0), Source::varchar2("a'b\"c", 10),
                                      Source::varchar2("gone`", 10)});
             s.exec("insert into \"we\"\"ird`t\" values (1, 'x', 'y')");
             s.addIndex("we`ird ix", "we\"ird`t", std::nullopt, {"a'b\"c"});
         },
         {"we\"ird`t"},
         {"filter1=\"we\"\"ird`t\" where \"a'b\"\"c\" = 'x'",
          "leave_out1=\"we\"\"ird`t\".\"gone`\"", "rename1=\"we\"\"ird`t\" -> \"new `t` 'q'\"",
          "rename2=\"we\"\"ird`t\".\"a'b\"\"c\" -> \"c`o'l\"",
          "column_type1=\"we\"\"ird`t\".ID -> int unsigned"},
         "new `t` 'q'",
         {"ID int(10) unsigned", "c`o'l varchar(10)"},
         "select ID, `c``o'l` from `new ``t`` 'q'`",
         {"1|x"},
         {"Create table new `t` 'q'...Done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(source);
        const int status = run(c.tables, c.options);
        EXPECT_EQ(status, batch::kAllConverted) << err.str() << log();
        EXPECT_EQ(columnsOf(c.table), c.columns);
        EXPECT_EQ(rows(c.select), c.rows);
        for (const std::string& line : c.logHas)
            EXPECT_NE(log().find(line), std::string::npos) << line << "\n" << log();
        EXPECT_EQ(log().find("differs"), std::string::npos) << log();
    }
}

// Without the option the same rows are refused: the type table makes the column bigint.
TEST_F(TableOptionsRunTest, WithoutTheTypeTheCentsAreRefusedNotRounded) {
    source.addTable("SALES", {Source::number("ID", 10, 0), Source::number("AMOUNT_SOLD")});
    source.exec("insert into SALES values (1, 12.34)");
    EXPECT_EQ(run({"SALES"}, {}), batch::kTableFailed) << log();
    EXPECT_EQ(rowCount("SALES"), 0);
}

// An option that cannot be read or that names what the source lacks stops the run before
// its first statement, naming the line; MySQL is left as it was.
TEST_F(TableOptionsRunTest, ABadOptionStopsTheRunBeforeItStartsNamingItsLine) {
    struct Case {
        Lines options;
        std::string says;
    };
    // The settings file's own lines come first: an option's line number counts them.
    const size_t first = engine::settingsFileLines(
                             [&] {
                                 engine::ConversionSettings s = settings();
                                 s.allTables = false;
                                 s.tables = {"EMP"};
                                 s.verify = true;
                                 return s;
                             }(),
                             fakes.secrets)
                             .size() +
                         1;
    const std::string line = "Table option at line " + std::to_string(first);
    const std::vector<Case> cases = {
        {{"column_type1=EMP.NAME -> varchar(20) default 'x'"},
         line + " (column_type1): 'varchar(20) default 'x'' is not one MySQL column type"},
        {{"column_type1=EMP.NAME -> text, PRIMARY KEY (ID)"},
         line + " (column_type1): 'text, PRIMARY KEY (ID)' is not one MySQL column type"},
        {{"leave_out1=EMP.SALARY"}, line + " (leave_out1): table EMP has no column SALARY"},
        {{"rename1=EMP.name -> X"},
         line + " (rename1): table EMP has no column name (names are exact: the source has NAME)"},
        {{"filter1=EMPS where 1=1"}, line + " (filter1): the Oracle schema has no table EMPS"},
        {{"rename1=EMP.NAME -> id"},
         line + " (rename1): columns ID and NAME of table EMP would both be id in MySQL"},
        {{"leave_out1=EMP.ID", "leave_out2=EMP.NAME"},
         "(leave_out1): every column of table EMP is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(run({"EMP"}, c.options), batch::kNotStarted) << log();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_NE(log().find(c.says), std::string::npos) << log();
        EXPECT_TRUE(tablesInMySql().empty());
    }
}

// A new name is checked with the others for two tables taking one MySQL name (letter
// case aside): the later table is refused, and the first one keeps its rows.
TEST_F(TableOptionsRunTest, ANewNameThatAnotherTableTakesRefusesTheLaterTable) {
    EXPECT_EQ(run({"EMP", "JOBS"}, {"rename1=EMP -> staff", "rename2=JOBS -> STAFF"}),
              batch::kTableFailed);
    EXPECT_NE(log().find("Table JOBS is not converted: its MySQL name STAFF is already the name "
                         "of table EMP in this run"),
              std::string::npos)
        << log();
    EXPECT_EQ(tablesInMySql(), (Lines{"staff"}));
    EXPECT_EQ(rowCount("staff"), 3);
}

// A filter Oracle refuses fails its table with the source's message; the others go on.
TEST_F(TableOptionsRunTest, AFilterTheSourceRefusesFailsItsTableOnly) {
    EXPECT_EQ(run({"EMP", "JOBS"}, {"filter1=EMP where NO_SUCH_COLUMN = 1"}), batch::kTableFailed);
    EXPECT_NE(log().find("no such column: NO_SUCH_COLUMN"), std::string::npos) << log();
    EXPECT_EQ(rowCount("JOBS"), 3);
}

// A table cut into ranges for the jobs is cut inside its filter, and the count that checks
// the ranges counts the rows that meet it.
TEST_F(TableOptionsRunTest, RangesOfAFilteredTableStayInsideTheFilter) {
    source.addTable("BIG", {Source::number("ID", 10, 0), Source::varchar2("NAME", 20)});
    source.exec(
        "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 3000) select n, 'row ' || n from seq");
    source.addIndex("BIG_PK", "BIG", "UNIQUE", {"ID"});
    session().execute("create table BIG (ID decimal(10,0) primary key, NAME varchar(20))");
    EXPECT_EQ(run({"BIG"}, {"filter1=BIG where ID > 1000 and ID <= 2500", "split_rows=100"},
                  [](engine::ConversionSettings& s) {
                      s.existingTables = 1;  // Merge: the table has its key
                      s.jobs = "3";
                  }),
              batch::kAllConverted)
        << log();
    EXPECT_NE(log().find("Table BIG is copied in 3 ranges of its key ID at once"),
              std::string::npos)
        << log();
    EXPECT_EQ(rows("select count(*), min(ID), max(ID) from BIG"), (Lines{"1500|1001|2500"}));
}

// Verification alone follows the options too: the filtered, renamed copy agrees.
TEST_F(TableOptionsRunTest, VerifyOnlyComparesTheShapedCopy) {
    const Lines options = {"filter1=EMP where ID <> 2", "rename1=EMP -> STAFF",
                           "rename2=EMP.NAME -> FULL_NAME"};
    ASSERT_EQ(run({"EMP"}, options), batch::kAllConverted) << log();
    engine::ConversionSettings s = settings();
    s.allTables = false;
    s.tables = {"EMP"};
    writeSettings(s, fakes.secrets, options);
    EXPECT_EQ(batch::runHeadless({"--verify-only", settingsPath.string()}, fakes.services,
                                 connections, out, err),
              batch::kAllConverted)
        << log();
    EXPECT_NE(log().find("Verify table EMP 2 Rows ...Done"), std::string::npos) << log();
    session().execute("update STAFF set FULL_NAME = 'changed' where ID = 3");
    EXPECT_EQ(batch::runHeadless({"--verify-only", settingsPath.string()}, fakes.services,
                                 connections, out, err),
              batch::kTableFailed);
    EXPECT_NE(log().find("FULL_NAME"), std::string::npos) << log();
}

}  // namespace
}  // namespace qm::test
