// Logging on through the client: what the user typed reaches the client as typed, and
// a refused logon shows the client's message as it stands.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "oci/oci_fixture.h"
#include "platform/error.h"

namespace qm::test {
namespace {

struct LogonCase {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    // The cases are built before any fixture exists, when the path of the database file is not yet
    // known. The test puts it in place of the mark.
    const char* connect;  // "@db": the fake database's file
    const char* user;
    const char* password;
    const char* error;  // nullptr: the logon succeeds
};

// GoogleTest finds this by its name and the argument's type, and shows the case's label in place
// of the struct's raw bytes.
void PrintTo(const LogonCase& c, std::ostream* os) {
    *os << c.what;
}

class LogonTest : public OciTest, public ::testing::WithParamInterface<LogonCase> {
protected:
    void SetUp() override {
        // The base set-up resets the fake client, so the names are registered after it. Both lead
        // to the same database file.
        OciTest::SetUp();
        FakeClient::get().registerService("dbhost:1521/FREEPDB1", service());
        FakeClient::get().registerService("FREEPDB1", service());
    }
};

TEST_P(LogonTest, OpensOrShowsTheClientsMessage) {
    const LogonCase& c = GetParam();
    const std::string connect = std::string(c.connect) == "@db" ? service() : c.connect;
    std::string error;
    try {
        auto session =
            db::DefaultConnectionFactory(options).connectSource(lines(connect, c.user, c.password));
        EXPECT_EQ(readAll(*session, "select table_name from user_tables").size(), 0u);
    } catch (const Error& e) {
        error = e.what();
    }
    // An empty text stands for success, so a case that expects an error also fails when the logon
    // goes through.
    EXPECT_EQ(error, c.error ? c.error : "");
}

// The cases fix how letter case counts: scott, SCOTT and Scott all reach the user SCOTT, while the
// password Tiger is refused where tiger is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogonTest,
    ::testing::Values(
        LogonCase{"file", "@db", "scott", "tiger", nullptr},
        LogonCase{"tns_alias", "FREEPDB1", "SCOTT", "tiger", nullptr},
        LogonCase{"ezconnect", "dbhost:1521/FREEPDB1", "Scott", "tiger", nullptr},
        LogonCase{"wrong_password", "@db", "scott", "Tiger",
                  "ORA-01017: invalid username/password; logon denied"},
        LogonCase{"unknown_user", "@db", "hr", "tiger",
                  "ORA-01017: invalid username/password; logon denied"},
        LogonCase{"empty_password", "@db", "scott", "",
                  "ORA-01005: null password given; logon denied"},
        LogonCase{"unknown_alias", "NOSUCHDB", "scott", "tiger",
                  "ORA-12154: TNS:could not resolve the connect identifier specified"},
        LogonCase{"unknown_service", "dbhost:1521/ORCL", "scott", "tiger",
                  "ORA-12514: TNS:listener does not currently know of service requested in "
                  "connect descriptor"},
        LogonCase{"no_listener", "otherhost:1521/FREEPDB1", "scott", "tiger",
                  "ORA-12541: TNS:no listener"}),
    [](const auto& info) { return std::string(info.param.what); });

class SessionSetupTest : public OciTest {};

TEST_F(SessionSetupTest, MessagesOfNewerClientsArriveWholeWithTheirHelpLine) {
    FakeClient::get().setRelease(23);
    try {
        connect("scott", "wrong");
        // FAIL returns from the test instead of throwing an Error, so the handler below cannot
        // swallow it.
        FAIL() << "logged on";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "ORA-01017: invalid credential or not authorized; logon denied\n"
                     "Help: https://docs.oracle.com/error-help/db/ora-01017/");
    }
}

TEST_F(SessionSetupTest, AFailedSessionSetupEndsTheLogonAndFreesEverything) {
    // Makes the first statement executed fail, which is the one that sets up the session once the
    // logon itself has succeeded.
    FakeClient::get().failCall("OCIStmtExecute", 1, 2248);
    try {
        connect();
        FAIL() << "logged on";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ORA-02248: invalid option for ALTER SESSION");
    }
    // The test never receives a session it could close, so the one logoff must come from the
    // driver's own clean-up. The fixture then checks the handles.
    EXPECT_EQ(FakeClient::get().calls("OCILogoff"), 1);
}

}  // namespace
}  // namespace qm::test
