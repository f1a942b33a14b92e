// The option files against the plain throwaway server (no TLS): PREFERRED connects
// unencrypted and says so, REQUIRED refuses, a [quillmere] value is used, and the
// wizard's host and port win over the files'.
#include <gtest/gtest.h>

#include <fstream>

#include "db/mysql/mysql_connect.h"
#include "platform/error.h"
#include "support/driver_options.h"
#include "support/mysql_server.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

class ConnectOptionsTest : public MySqlServer {
protected:
    std::unique_ptr<db::TargetSession> connectWith(const std::string& options,
                                                   std::vector<std::string> lines = {}) {
        const std::filesystem::path file = scratch.path() / "options.cnf";
        std::ofstream(file) << options;
        db::DriverOptions named = driverOptions();
        named.mysql.defaultsFile = file;
        return db::mysql::connect({lines.empty() ? params() : lines, named});
    }
    ScratchDir scratch;
};

TEST_F(ConnectOptionsTest, PreferredConnectsPlainAndSaysSo) {
    EXPECT_EQ(connectWith("")->transportDescription(), "MySQL connection not encrypted");
}

TEST_F(ConnectOptionsTest, RequiredRefusesAServerWithoutTls) {
    try {
        connectWith("[client]\nssl-mode=DISABLED\n[quillmere]\nssl-mode=REQUIRED\n");
        FAIL() << "connected without TLS";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The MySQL server offers no encrypted connection, and the MySQL option files "
                  "ask for one (ssl-mode=REQUIRED or stricter): enable TLS on the server, or "
                  "set ssl-mode=PREFERRED");
    }
}

TEST_F(ConnectOptionsTest, TheWizardsValuesWinAndTheFilesFillWhatItLeavesEmpty) {
    // The files point elsewhere; the wizard's host and port are used. The user name and
    // password the wizard leaves empty come from [quillmere].
    const std::unique_ptr<db::TargetSession> s = connectWith(
        "[client]\nhost=192.0.2.1\nport=1\nuser=nobody\n[quillmere]\nuser=" + server().user +
            "\npassword=" + server().password + "\n",
        {"Database=" + database(), "User_Name=", "Password=", "Port=" + server().port,
         "HostName=" + server().host});
    std::unique_ptr<db::Cursor> who = s->query("select current_user()");
    ASSERT_TRUE(who->fetch());
    EXPECT_TRUE(who->value(0).toText().starts_with(server().user + "@")) << who->value(0).toText();
}

TEST_F(ConnectOptionsTest, AnOptionBeforeAnyGroupStopsTheConnection) {
    // Read on as before, this file connected in clear to the server without TLS.
    try {
        connectWith("ssl-mode = REQUIRED\n[client]\n");
        FAIL() << "connected";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("options.cnf\", line 1: an option before any"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ConnectOptionsTest, TheDatabaseTheLinesLeaveEmptyComesFromTheFiles) {
    const std::unique_ptr<db::TargetSession> s =
        connectWith("[client]\ndatabase = \"" + database() + "\"  # the copy's\n",
                    {"Database=", "User_Name=" + server().user, "Password=" + server().password,
                     "Port=" + server().port, "HostName=" + server().host});
    std::unique_ptr<db::Cursor> in = s->query("select database()");
    ASSERT_TRUE(in->fetch());
    EXPECT_EQ(in->value(0).toText(), database());
}

TEST_F(ConnectOptionsTest, LocalModeUsesTheSocketNamedForQuillmereOnly) {
    // Local mode ("localhost") with a socket in [client]: still TCP on the port given.
    std::vector<std::string> local = {"Database=" + database(), "User_Name=" + server().user,
                                      "Password=" + server().password, "Port=" + server().port,
                                      "HostName=localhost"};
    EXPECT_EQ(
        connectWith("[client]\nsocket=/nonexistent/mysqld.sock\n", local)->transportDescription(),
        "MySQL connection not encrypted");
    // Named in [quillmere], the socket is used: this one does not exist.
    EXPECT_THROW(connectWith("[quillmere]\nsocket=/nonexistent/mysqld.sock\n", local), Error);
}

}  // namespace
}  // namespace qm::test
