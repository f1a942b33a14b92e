// TLS against a real MariaDB server that accepts encrypted connections only
// (require_secure_transport=ON, a certificate for 127.0.0.1 signed by a CA of its own).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db/mysql/mysql_connect.h"
#include "platform/error.h"
#include "support/driver_options.h"
#include "support/mysql_server.h"
#include "support/test_env.h"
#include "support/wine.h"

namespace qm::test {
namespace {

// Holds what the tests share: `info`, the server's address and login as read from the environment
// file, and `scratch`, the directory that takes the option file. A test only calls connect() with
// option text and looks at the session or the error it gets back.
class TlsServerTest : public ::testing::Test {
protected:
    // Both FAIL and GTEST_SKIP leave SetUp in a state where gtest does not run the test body, so
    // connect() and the tests may dereference `info` without asking again.
    void SetUp() override {
        std::string whyNot;
        info = readMySqlServerInfo(whyNot, QM_MYSQL_TLS_ENV_FILE);
        if (!info) {
            // Under CI a missing server counts as a failure; a skip there would let the TLS tests
            // drop out unnoticed.
            if (onCi())
                FAIL() << "TLS test server missing under CI: " << whyNot;
            GTEST_SKIP() << whyNot;
        }
    }

    // A session opened with `options` as the only option file.
    std::unique_ptr<db::TargetSession> connect(const std::string& options) {
        const std::filesystem::path file = scratch.path() / "options.cnf";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before connect() names the file. A second call in the same test overwrites the first
        // one's options.
        std::ofstream(file) << options;
        db::DriverOptions named = driverOptions();
        named.mysql.defaultsFile = file;
        return db::mysql::connect(
            {{"Database=" + info->database, "User_Name=" + info->user, "Password=" + info->password,
              "Port=" + info->port, "HostName=" + info->host},
             named});
    }

    std::optional<MySqlServerInfo> info;
    ScratchDir scratch;
};

TEST_F(TlsServerTest, ACopyOverTheDefaultConnectionIsEncrypted) {
    // An empty option file sets nothing, so this shows the driver's own default: encrypted, with
    // the certificate left unchecked.
    const std::unique_ptr<db::TargetSession> s = connect("");
    // The prefix stops after "TLSv1." so that the minor version may be whichever the two sides
    // agree on.
    EXPECT_TRUE(s->transportDescription().starts_with("MySQL connection encrypted (TLSv1."))
        << s->transportDescription();
    EXPECT_NE(s->transportDescription().find("server certificate not verified"), std::string::npos);
    s->execute("create table tls_rows(id int primary key, name varchar(20))");
    db::InsertBatch batch{"tls_rows", {"id", "name"}, {}};
    for (int i = 1; i <= 300; ++i)
        batch.rows.push_back({db::Value::integer(i), db::Value::text("row " + std::to_string(i))});
    // The batch uses ids 1 to 300 and the stream below 301 to 600, so no primary key repeats and
    // the final count must be 600.
    EXPECT_EQ(s->insertRows(batch).committed, 300u);
    // The streamed path (LOAD DATA LOCAL) over the same encrypted connection.
    std::unique_ptr<db::RowStream> stream = s->openRowStream("tls_rows", {"id", "name"});
    ASSERT_NE(stream, nullptr);
    const std::vector<size_t> both = {0, 1};
    for (int i = 301; i <= 600; ++i) {
        const std::vector<db::Value> row = {db::Value::integer(i),
                                            db::Value::text("row " + std::to_string(i))};
        stream->add(row, both);
    }
    EXPECT_EQ(stream->finish(true).committed, 300u);
    stream.reset();
    std::unique_ptr<db::Cursor> count = s->query("select count(*) from tls_rows");
    ASSERT_TRUE(count->fetch());
    EXPECT_EQ(count->value(0).toText(), "600");
    count.reset();
    // The server's own word for it.
    std::unique_ptr<db::Cursor> cipher = s->query("show session status like 'Ssl_cipher'");
    ASSERT_TRUE(cipher->fetch());
    // The row is the variable's name and its value; the value is empty on a session without TLS.
    EXPECT_FALSE(cipher->value(1).toText().empty());
    s->execute("drop table tls_rows");
}

TEST_F(TlsServerTest, TheCertificateIsCheckedWhenAsked) {
    if (runningUnderWine()) {
        GTEST_SKIP() << "Wine's crypt32 refuses the chain engine Connector/C's Schannel code "
                        "builds for a CA of its own (CertCreateCertificateChainEngine: invalid "
                        "parameter), so no certificate can be checked against one under Wine";
    }
    const std::unique_ptr<db::TargetSession> s =
        connect("[client]\nssl-mode=VERIFY_CA\nssl-ca=" + info->tlsCa + "\n");
    EXPECT_NE(s->transportDescription().find("server certificate verified"), std::string::npos)
        << s->transportDescription();
    try {
        // The options stand in the [quillmere] group this time. Were that group not read, the
        // unverified default would connect and the FAIL below would be reached.
        connect("[quillmere]\nssl-mode=VERIFY_IDENTITY\nssl-ca=" + info->tlsOtherCa + "\n");
        FAIL() << "a certificate of another CA was accepted";
    } catch (const Error& e) {
        // Looking for "TLS" keeps an unrelated error, such as a refused login, from passing as a
        // refused certificate.
        EXPECT_NE(std::string(e.what()).find("TLS"), std::string::npos) << e.what();
    }
}

// Encryption has to be switched off by name, since an empty option file already gives an encrypted
// session.
TEST_F(TlsServerTest, AServerThatRequiresTlsRefusesAPlainConnection) {
    // The server refuses (MariaDB words it as an access denial).
    EXPECT_THROW(connect("[client]\nssl-mode=DISABLED\n"), Error);
}

}  // namespace
}  // namespace qm::test
