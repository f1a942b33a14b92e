// Statements are given back to the client after success and failure alike, in the mode
// the session allows: a statement the client keeps holds a server cursor, and enough of
// them end a long run with ORA-01000. The fake refuses a release in the statement-cache
// mode as the real client does, and the fixture counts every handle left alive.
#include <gtest/gtest.h>

#include <string>

#include "oci/oci_fixture.h"
#include "platform/error.h"

namespace qm::test {
namespace {

class StatementReleaseTest : public OciTest {
protected:
    void releaseAll() override { session.reset(); }
    std::unique_ptr<db::SourceSession> session;
};

TEST_F(StatementReleaseTest, StatementsThatFailedAreReleasedToo) {
    db.addTable("NUMS", {{"ID", "NUMBER(10)"}});
    db.exec("insert into NUMS values(1), (2)");
    session = connect();
    struct Case {
        const char* function;  // the call that fails
        const char* sql;
    };
    const Case cases[] = {
        {"OCIStmtExecute", "select * from NUMS"},  {"OCIParamGet", "select * from NUMS"},
        {"OCIDefineByPos2", "select * from NUMS"}, {"OCIStmtFetch2", "select * from NUMS"},
        {nullptr, "select * from NOSUCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function != nullptr ? c.function : c.sql);
        if (c.function != nullptr)
            FakeClient::get().failCall(c.function, 1, 3113);
        const int liveBefore = FakeClient::get().liveHandles();
        EXPECT_THROW(readAll(*session, c.sql), Error);
        EXPECT_EQ(FakeClient::get().liveHandles(), liveBefore) << "a statement was kept";
    }
    // and the session goes on
    EXPECT_EQ(readAll(*session, "select * from NUMS").size(), 2u);
}

TEST_F(StatementReleaseTest, AReleaseTheClientRefusedIsReportedByTheNextStatement) {
    session = connect();
    FakeClient::get().failCall("OCIStmtRelease", 1, 1000);
    EXPECT_EQ(readAll(*session, "select * from user_tables").size(), 0u);
    try {
        readAll(*session, "select * from user_tables");
        FAIL() << "the next statement ran";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "The Oracle client did not release an earlier statement: ORA-01000: error "
                     "injected by the fake client");
    }
    EXPECT_EQ(readAll(*session, "select * from user_tables").size(), 0u);
    // The kept statement ends with the session; the fixture would count it as left behind.
    session.reset();
    FakeClient::get().reset();
}

}  // namespace
}  // namespace qm::test
