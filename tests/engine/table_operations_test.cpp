// The table operations of `targetTables` against MariaDB: the existence test, drop, creation with
// its statement and clipboard text, and the index conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/sql_text.h"
#include "platform/text.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

// Wraps the calls on `targetTables` so that each returns true on success and leaves its message in
// `errorText`, which the tests stream into their assertions.
class TableOperationsTest : public ServerWizardTest {
protected:
    // Runs create with the window's datasets; `errorText` is a marker unless it failed.
    bool createTable(const std::string& oracleName, const std::string& mySqlName,
                     const std::string& charset = "") {
        // An empty result means success; otherwise it holds the failure with the server's message.
        const std::optional<engine::StepFailure> failure =
            targetTables.create(form->oracledata, form->mysqlexec, oracleName, mySqlName, charset);
        // Set on success as well, so the message of an earlier call cannot be taken for this
        // one's.
        errorText = failure ? failure->message : kUntouched;
        return !failure;
    }
    bool createIndexes(const std::string& oracleName, const std::string& mySqlName) {
        // One entry for each index that failed. An empty list is success, also when the table has
        // no index at all.
        failures =
            targetTables.createIndexes(form->oracledata, form->mysqlexec, oracleName, mySqlName);
        errorText = failures.empty() ? kUntouched : failures.back();
        return failures.empty();
    }
    std::string statement() { return text::join(targetTables.statement, "\r\n"); }

    // The indexes of a MySQL table: name, unique or not, columns in their order.
    struct Index {
        std::string name;
        bool unique;
        Lines columns;
        // Compares member by member, the columns in their order: an index on C, A is not equal to
        // one on A, C.
        bool operator==(const Index&) const = default;
    };
    // The server gives one row for each column of an index. The sort by name and position keeps
    // the rows of one index together, so UX_CA with the rows C and A becomes a single entry with
    // the columns {C, A}.
    std::vector<Index> indexes(const std::string& table) {
        std::vector<Index> out;
        for (const Row& r : query("select index_name, non_unique, column_name from "
                                  "information_schema.statistics where table_schema = "
                                  "database() and table_name = " +
                                  sqlQuote(table) + " order by index_name, seq_in_index")) {
            // A new name starts a new entry. The test for empty must come first, since back()
            // needs an element. The dictionary states non_unique, so "0" stands for a unique
            // index.
            if (out.empty() || out.back().name != r[0].toText())
                out.push_back({r[0].toText(), r[1].toText() == "0", {}});
            out.back().columns.push_back(r[2].toText());
        }
        // Byte order, whatever the collation of the server's dictionary.
        std::sort(out.begin(), out.end(),
                  [](const Index& a, const Index& b) { return a.name < b.name; });
        return out;
    }
    // COLUMN_TYPE of every column, in order.
    Lines columnTypes(const std::string& table) {
        // column_type is the full type with its length, such as varchar(40), not just the name of
        // the type.
        return texts(
            "select column_type from information_schema.columns where table_schema = "
            "database() and table_name = " +
            sqlQuote(table) + " order by ordinal_position");
    }

    // Stands in `errorText` after a success, so a test can tell "no failure" from a failure with
    // an empty message.
    static constexpr const char* kUntouched = "(untouched)";
    std::string errorText;
    std::vector<std::string> failures;
};

// --- exists and drop -------------------------------------------------------

TEST_F(TableOperationsTest, TableExistsMatchesTheNameExactly) {
    // The names hold quotes, a backslash and a backtick, so creating them already depends on
    // mysqlName quoting them properly.
    for (const char* t : {"AXB", "A1B2", "it's", "a\\b", "q\"t", "back`tick"})
        exec("create table " + engine::mysqlName(t) + " (id int)");
    struct Case {
        const char* name;
        bool exists;
    };
    for (const Case& c : {
             // The false cases are near misses. As patterns, A_B would match AXB, and A% would
             // match both AXB and A1B2. The last backslash case is a name with two backslashes,
             // which must not be taken for the existing name with one.
             Case{"AXB", true},
             Case{"A_B", false},  // '_' is no wildcard
             Case{"A%", false},   // nor is '%'
             Case{"A1B2", true},
             Case{"it's", true},
             Case{"it", false},
             Case{"a\\b", true},
             Case{"ab", false},
             Case{"a\\\\b", false},
             Case{"q\"t", true},
             Case{"back`tick", true},
             Case{"NOTHERE", false},
         }) {
        EXPECT_EQ(targetTables.exists(form->mysqldata, c.name), c.exists) << c.name;
        // The dataset is the window's own and is used again for the next name, so it has to be
        // closed whether the table was found or not.
        EXPECT_FALSE(form->mysqldata.active()) << "left closed after " << c.name;
    }
}

TEST_F(TableOperationsTest, DropTableReportsSuccessOrTheServersMessage) {
    // ORDER is a reserved word, so the drop works only with the name quoted.
    exec("create table `ORDER` (id int)");
    EXPECT_EQ(targetTables.drop(form->mysqlexec, "ORDER"), std::nullopt);
    EXPECT_FALSE(tableExists("ORDER"));

    // The table is gone by now, which makes the same call fail.
    const std::optional<engine::StepFailure> failure = targetTables.drop(form->mysqlexec, "ORDER");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->message.find("Unknown table"), std::string::npos) << failure->message;
    // A missing table must not be reported as a wait for a lock.
    EXPECT_FALSE(failure->lockWait);
}

// --- create ---------------------------------------------------------------------

TEST_F(TableOperationsTest, CreateTableBuildsTheStatementLineByLine) {
    source.addTable("emp_src", {SampleSource::number("ID"), SampleSource::varchar2("NAME", 40)});
    struct Case {
        const char* charset;
        Lines lines;
        // Names of collations begin with their character set, so the start of the name is enough
        // to check it.
        const char* collationPrefix;
    };
    // The separator follows each column but the last. A NUMBER without precision becomes
    // bigint(22) here.
    const Lines four = {"Create table `EMP` (", "`ID` bigint(22) , ", "`NAME` varchar(40)", ")"};
    // Without a character set no clause is added and the table takes the default of its database.
    // With latin1 the clause is one more line after the closing bracket.
    for (const Case& c : {Case{"", four, "utf8mb4"},
                          Case{"latin1", concat(four, {" DEFAULT CHARSET=latin1"}), "latin1"}}) {
        SCOPED_TRACE(c.charset);
        // The second case creates the same table again.
        exec("drop table if exists `EMP`");
        ASSERT_TRUE(createTable("emp_src", "EMP", c.charset)) << errorText;
        EXPECT_EQ(errorText, kUntouched);
        EXPECT_EQ(targetTables.statement, c.lines);
        // The lines joined by CRLF are at once the clipboard text and, as the next check shows,
        // the command that ran.
        EXPECT_EQ(fakes.clipboard.text(), text::join(c.lines, "\r\n"));
        EXPECT_EQ(form->mysqlexec.commandText, fakes.clipboard.text());
        // Asks the server what it made of the statement, so the types are checked in the table
        // itself and not just in the text.
        EXPECT_EQ(columnTypes("EMP"), (Lines{"bigint(22)", "varchar(40)"}));
        EXPECT_EQ(texts("select table_collation from information_schema.tables where "
                        "table_schema = database() and table_name = 'EMP'")
                      .at(0)
                      .rfind(c.collationPrefix, 0),
                  0u);
    }
}

TEST_F(TableOperationsTest, CreateTableOfOneColumnHasNoSeparator) {
    // WHEN is a reserved word and again needs its quotes. Oracle's DATE carries a time of day,
    // hence DATETIME in the target.
    source.addTable("ONE", {SampleSource::plain("WHEN", "DATE", 7)});
    ASSERT_TRUE(createTable("ONE", "ONE")) << errorText;
    EXPECT_EQ(targetTables.statement, (Lines{"Create table `ONE` (", "`WHEN` DATETIME", ")"}));
    EXPECT_EQ(columnTypes("ONE"), (Lines{"datetime"}));
}

TEST_F(TableOperationsTest, CreateTableFailuresGiveTheServersMessageAndKeepTheClipboard) {
    struct Case {
        const char* label;
        std::vector<SampleSource::ColumnDef> columns;  // none: no dictionary rows at all
        Lines lines;
        const char* messageStart;
    };
    // Both statements are sent although they cannot work. A type without a rule leaves the bare
    // column name, and a table without dictionary rows leaves an empty column list; the server
    // refuses each as a syntax error.
    const Case cases[] = {
        {"type without rule",
         {SampleSource::number("ID"), SampleSource::plain("RATE", "FLOAT", 22)},
         {"Create table `T` (", "`ID` bigint(22) , ", "`RATE`", ")"},
         "You have an error in your SQL syntax"},
        {"no dictionary rows", {}, {"Create table `T` (", ")"}, "You have an error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A source file for each case, numbered by its place in the array (own0, own1), so that
        // the T of one case is not seen by the other.
        SampleSource own(scratch.path() / ("own" + std::to_string(&c - cases) + ".sqlite"));
        if (!c.columns.empty())
            own.addTable("T", c.columns);
        (*this)["edtservice"].text = own.service();
        // Connects the window again, so that create reads the dictionary of this case's source.
        form->connectSource();
        EXPECT_FALSE(createTable("T", "T"));
        EXPECT_EQ(errorText.rfind(c.messageStart, 0), 0u) << errorText;
        EXPECT_EQ(targetTables.statement, c.lines);
        // The statement stays on the clipboard after a failure too.
        EXPECT_EQ(fakes.clipboard.text(), text::join(c.lines, "\r\n"));
        EXPECT_FALSE(tableExists("T"));
    }
}

TEST_F(TableOperationsTest, CreateTableOfAnExistingTableFails) {
    source.addTable("T", {SampleSource::number("ID")});
    // Has a different column from the source's T, so a table that merely shares the name is enough
    // to make creation fail.
    exec("create table `T` (x int)");
    EXPECT_FALSE(createTable("T", "T"));
    EXPECT_NE(errorText.find("already exists"), std::string::npos) << errorText;
}

// --- createIndexes -------------------------------------------------------------------

class IndexTest : public TableOperationsTest {
protected:
    void SetUp() override {
        TableOperationsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns here as usual, so it has to be
        // checked before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        source.addTable("T", {SampleSource::number("A", 10, 0), SampleSource::number("B", 10, 0),
                              SampleSource::number("C", 10, 0)});
        // A fatal failure in SetUp keeps the test body from running, so the index tests can rely
        // on T being there with its columns A, B and C.
        ASSERT_TRUE(createTable("T", "T")) << errorText;
    }
};

TEST_F(IndexTest, NoIndexesNoStatement) {
    // A marker: if it is still there afterwards, no statement was put into the dataset.
    form->mysqlexec.commandText = "nothing ran";
    EXPECT_TRUE(createIndexes("T", "T"));
    EXPECT_EQ(errorText, kUntouched);
    EXPECT_EQ(form->mysqlexec.commandText, "nothing ran");
    EXPECT_TRUE(indexes("T").empty());
}

TEST_F(IndexTest, SingleColumnIndex) {
    source.addIndex("IX_A", "T", "NONUNIQUE", {"A"});
    EXPECT_TRUE(createIndexes("T", "T")) << errorText;
    // NONUNIQUE adds no word to the statement.
    EXPECT_EQ(form->mysqlexec.commandText, "create index `IX_A` on `T` (`A`)");
    EXPECT_EQ(indexes("T"), (std::vector<Index>{{"IX_A", false, {"A"}}}));
}

TEST_F(IndexTest, TwoColumnUniqueIndexKeepsTheOraclePositions) {
    // Dictionary rows in the wrong order: the query orders them by position.
    source.exec("insert into user_indexes values('UX_CA', 'T', 'UNIQUE')");
    // A is entered first but has position 2, so reading the rows as they were inserted would give
    // (A, C).
    source.exec("insert into user_ind_columns values('UX_CA', 'T', 'A', 2)");
    source.exec("insert into user_ind_columns values('UX_CA', 'T', 'C', 1)");
    EXPECT_TRUE(createIndexes("T", "T")) << errorText;
    EXPECT_EQ(form->mysqlexec.commandText, "create UNIQUE index `UX_CA` on `T` (`C`,`A`)");
    EXPECT_EQ(indexes("T"), (std::vector<Index>{{"UX_CA", true, {"C", "A"}}}));
}

TEST_F(IndexTest, AFailingIndexDoesNotStopTheOthers) {
    source.addIndex("I1", "T", "NONUNIQUE", {"A"});
    // The dictionary names a column that T does not have, so the server refuses this one. It
    // stands between two good ones to show that the work goes on after it.
    source.addIndex("I2", "T", "NONUNIQUE", {"MISSING"});
    source.addIndex("I3", "T", "UNIQUE", {"B", "C"});
    EXPECT_FALSE(createIndexes("T", "T"));
    EXPECT_NE(errorText.find("MISSING"), std::string::npos) << errorText;
    // The list holds exactly one entry, and `errorText` is the last of the list, so the two must
    // agree.
    EXPECT_EQ(failures, (Lines{errorText}));
    EXPECT_EQ(indexes("T"), (std::vector<Index>{{"I1", false, {"A"}}, {"I3", true, {"B", "C"}}}));
}

TEST_F(IndexTest, OnlyTheTextUniqueMakesAUniqueIndex) {
    // The primary key's index is an ordinary unique index under its Oracle name.
    source.addIndex("T_PK", "T", "UNIQUE", {"A"});
    // An index without a stated uniqueness becomes an ordinary one.
    source.addIndex("T_B_NULL", "T", std::nullopt, {"B"});
    // The comparison is exact: in lower case the word does not make the index unique.
    source.addIndex("T_C_LOWER", "T", "unique", {"C"});
    source.addIndex("T_CB_NONUNIQUE", "T", "NONUNIQUE", {"C", "B"});
    EXPECT_TRUE(createIndexes("T", "T")) << errorText;
    // In the byte order of indexes(): T_CB_NONUNIQUE comes before T_C_LOWER, because 'B' (0x42) is
    // less than '_' (0x5F).
    EXPECT_EQ(indexes("T"), (std::vector<Index>{{"T_B_NULL", false, {"B"}},
                                                {"T_CB_NONUNIQUE", false, {"C", "B"}},
                                                {"T_C_LOWER", false, {"C"}},
                                                {"T_PK", true, {"A"}}}));
}

TEST_F(TableOperationsTest, IndexAndColumnNamesKeepTheirCaseWhenTheTableIsUpperCased) {
    source.addTable("mixed_t", {SampleSource::number("colA", 10, 0)});
    source.addIndex("ix_Mixed", "mixed_t", "NONUNIQUE", {"colA"});
    // The source keeps its lower-case name for the dictionary lookup, and only the target's name
    // is in upper case.
    ASSERT_TRUE(createTable("mixed_t", "MIXED_T")) << errorText;
    EXPECT_TRUE(createIndexes("mixed_t", "MIXED_T")) << errorText;
    // Just the table name changes; the index and column names appear as the dictionary has them.
    EXPECT_EQ(form->mysqlexec.commandText, "create index `ix_Mixed` on `MIXED_T` (`colA`)");
    EXPECT_EQ(indexes("MIXED_T"), (std::vector<Index>{{"ix_Mixed", false, {"colA"}}}));
}

}  // namespace
}  // namespace qm::test
