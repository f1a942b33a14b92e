// A run that keeps keys and constraints reads the Oracle source at one system change
// number, through the real OCI driver and the fake client, with 1 job and with 3; where the
// number or the read at it is refused, the log says so and the run falls back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/source_read.h"
#include "oci/oci_mysql_fixture.h"
#include "platform/text.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// Each test tells the fake client which SCN to serve or which statements to refuse, lets the
// engine read DEPT and EMP, and compares the log with what the client counted. Two tests go
// through convert(), which drives the wizard to the end of a run into MySQL; the last builds
// engine::ConsistentRead directly on the wizard's Oracle connection. The fake client is one shared
// object, so it has to be reset and set up before the run or read it is meant for.
class ConsistentReadTest : public OciToMySqlTest {
protected:
    void SetUp() override {
        OciToMySqlTest::SetUp();
        // A skip or a fatal failure in the base ends only the base's SetUp, so it has to be asked
        // for here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db.addTable("DEPT",
                    {{"DEPTNO", "NUMBER(2)", std::nullopt, false}, {"DNAME", "VARCHAR2(14)"}});
        db.addTable("EMP", {{"EMPNO", "NUMBER(4)", std::nullopt, false},
                            {"DEPTNO", "NUMBER(2)"},
                            {"HIREDATE", "DATE", "SYSDATE "}});
        db.addIndex("PK_DEPT", "DEPT", true, {"DEPTNO"});
        db.addIndex("PK_EMP", "EMP", true, {"EMPNO"});
        db.addConstraint({"PK_DEPT", "DEPT", 'P', {"DEPTNO"}, {}, {}, {}, "NO ACTION", "PK_DEPT"});
        db.addConstraint({"PK_EMP", "EMP", 'P', {"EMPNO"}, {}, {}, {}, "NO ACTION", "PK_EMP"});
        db.addConstraint({"FK_DEPTNO", "EMP", 'R', {"DEPTNO"}, {}, "PK_DEPT"});
        db.addNotNull("SYS_C001", "DEPT", "DEPTNO");
        db.addNotNull("SYS_C002", "EMP", "EMPNO");
        // The third employee has no department, which a foreign key accepts, so FK_DEPTNO can be
        // created over these rows and 3 of them are expected in MySQL.
        db.exec(
            "insert into DEPT values (10, 'ACCOUNTING'), (20, 'RESEARCH');"
            "insert into EMP values (7369, 20, '1980-12-17 00:00:00'),"
            " (7499, 10, '1981-02-20 00:00:00'), (7521, null, '1981-02-22 00:00:00')");
    }
    void convert(int jobs) {
        shell::Wizard& form = connectedWizard();
        wizard["chkconstraints"].checked = true;
        wizard["chkverify"].checked = true;
        wizard["edtjobs"].text = std::to_string(jobs);
        form.form().setItemIndex("processtable", 0);
        wizard.goToStep(5);
        // A failed ASSERT_EQ leaves convert() but not the test that called it, so the caller still
        // goes on to its own checks.
        ASSERT_EQ(form.step(), 5) << (wizard.ui.errors.empty() ? "" : wizard.ui.errors[0]);
        shell::list::clear(wizard["selecttables"]);
        for (const char* t : {"DEPT", "EMP"})
            shell::list::add(wizard["selecttables"], t);
        form.click("btnext");
        EXPECT_TRUE(wizard.ui.errors.empty()) << wizard.ui.errors[0];
        EXPECT_EQ(form.failedTables(), 0) << log();
    }
    std::string log() { return text::join(wizard["sc"].items, "\n"); }
    bool logHas(const std::string& line) {
        const Lines& all = wizard["sc"].items;
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // Gives -1 when the query has no row, which keeps that apart from a count of 0.
    long long count(const std::string& sql) {
        const std::unique_ptr<db::Cursor> c = session().query(sql);
        return c->fetch() ? c->value(0).asInteger() : -1;
    }
};

TEST_F(ConsistentReadTest, EveryReadOfEveryJobIsAtTheRunsChangeNumber) {
    for (int jobs : {1, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        FakeClient::get().reset();
        FakeClient::get().setScn(987654);
        convert(jobs);
        EXPECT_TRUE(logHas("Source read as of SCN 987654")) << log();
        // The probe, each table's rows and each verification (its query and its columns).
        EXPECT_GE(FakeClient::get().asOfReads(), 5);
        EXPECT_EQ(FakeClient::get().lastAsOfScn(), 987654);
        EXPECT_EQ(FakeClient::get().readOnlyTransactions(), 0);
        EXPECT_EQ(count("select count(*) from information_schema.referential_constraints where "
                        "constraint_schema = database() and constraint_name = 'FK_DEPTNO'"),
                  1);
        // 3 is expected in both rounds; 6 in the second would mean that the rows of the two runs
        // had been added up.
        EXPECT_EQ(count("select count(*) from `EMP`"), 3);
    }
}

TEST_F(ConsistentReadTest, ARefusedReadFallsBackAndTheLogSaysWhy) {
    const std::string denied = "ORA-01031: insufficient privileges";
    // The line is compared with a whole log line, so it holds the server's reason in brackets as
    // well as the way the run goes on.
    struct Case {
        const char* refused;  // text of the statements refused
        int code;
        int jobs;
        std::string line;
        int readOnly;
    };
    // With 1 job the run falls back to a read-only transaction, counted once. With 3 jobs the
    // count is 0, as such a transaction covers a single session and could not span them. In the
    // last case the number itself is obtained and the read at it is refused.
    const Case cases[] = {
        {"system_change_number", 1031, 1,
         "The source cannot be read as of one SCN (" + denied +
             "): it is read in one read-only transaction",
         1},
        {"system_change_number", 1031, 3,
         "The source cannot be read as of one SCN (" + denied +
             "): each table is read as it is when its copy starts",
         0},
        {"as of scn", 8180, 1,
         "The source cannot be read as of one SCN (ORA-08180: no snapshot found based on "
         "specified time): it is read in one read-only transaction",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + ", jobs " + std::to_string(c.jobs));
        FakeClient::get().reset();
        FakeClient::get().refuseSql(c.refused, c.code);
        // Without the grant for DBMS_FLASHBACK, V$DATABASE is the second place to ask.
        if (c.code == 1031)
            FakeClient::get().refuseSql("v$database", 1031);
        convert(c.jobs);
        EXPECT_TRUE(logHas(c.line)) << log();
        EXPECT_EQ(FakeClient::get().readOnlyTransactions(), c.readOnly);
        // The fake does not count a refused read, so 0 means that nothing was read at an SCN after
        // the refusal.
        EXPECT_EQ(FakeClient::get().asOfReads(), 0);
        EXPECT_EQ(count("select count(*) from `EMP`"), 3);
    }
}

// A resumed run reads at its earlier run's number while the source still serves it, and says
// so when it no longer does (the undo is gone, or the number is past what flashback keeps).
TEST_F(ConsistentReadTest, AResumedRunReadsAtTheEarlierNumberWhileTheSourceServesIt) {
    struct Case {
        const char* refused;  // "": the earlier number serves
        int code;
        Lines lines;
        std::string number;
    };
    // The refused text includes the number, so "as of scn 4000" fails while a read at 987654 still
    // works. Refusing plain "as of scn" would block the new number too.
    const std::vector<Case> cases = {
        {"", 0, {"Source read as of SCN 4000, as the earlier run read it"}, "4000"},
        {"as of scn 4000",
         1555,
         {"The source can no longer be read as of SCN 4000, as the earlier run read it "
          "(ORA-01555: snapshot too old: rollback segment number  with name \"\" too small): "
          "the tables left are read as of a new one",
          "Source read as of SCN 987654"},
         "987654"},
        {"as of scn 4000",
         8181,
         {"The source can no longer be read as of SCN 4000, as the earlier run read it "
          "(ORA-08181: specified number is not a valid system change number): the tables left "
          "are read as of a new one",
          "Source read as of SCN 987654"},
         "987654"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeClient::get().reset();
        FakeClient::get().setScn(987654);
        if (c.code != 0)
            FakeClient::get().refuseSql(c.refused, c.code);
        shell::Wizard& form = connectedWizard();
        // The Oracle connection has to be open before ConsistentRead is given its source; the
        // assertion after this step makes sure of it.
        wizard.goToStep(3);
        ASSERT_TRUE(form.oracleconn.connected());
        engine::LogLines lines;
        // The constructor does the work: it tries 4000 on DEPT, takes a new number if that is
        // refused, and writes the log lines checked below.
        const engine::ConsistentRead read(form.oracleconn.source(), "DEPT", true, lines, "4000");
        EXPECT_EQ(read.changeNumber(), c.number);
        const Lines said(lines.lines.begin(), lines.lines.end() - 1);  // a blank line ends them
        EXPECT_EQ(said, c.lines);
        // The last read that succeeded was at the number finally chosen: 4000 in the first case,
        // 987654 where 4000 was refused.
        EXPECT_EQ(FakeClient::get().lastAsOfScn(), std::stoll(c.number));
    }
}

}  // namespace
}  // namespace qm::test
