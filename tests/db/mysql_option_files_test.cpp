// The MySQL option files as the driver reads them, and the TLS choice they make.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/driver.h"
#include "db/mysql/mysql_option_files.h"
#include "db/mysql/mysql_tls.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "support/driver_options.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

using db::mysql::OptionValues;
using db::mysql::TlsMode;

// Each test gets its own scratch folder, so the files it writes are not seen by the others.
class OptionFilesTest : public ::testing::Test {
protected:
    // Creates missing folders, so a name like "conf.d/a.cnf" works, and overwrites a file of the
    // same name, which lets a table of cases reuse one. The stream is a temporary, closed at the
    // end of its statement, so the text is on disk before the path is returned.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = scratch.path() / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }
    ScratchDir scratch;
};

// Only the list of paths is computed and compared, order included; none of these files has to
// exist.
TEST(OptionFilePaths, AsTheMysqlToolsLookForThem) {
    using Paths = std::vector<std::filesystem::path>;
    db::MySqlOptions options;
#ifdef _WIN32
    // The Windows folder, the root of drive C:, then the user's own file.
    options.windowsFolder = "C:\\Windows";
    const Paths system = {"C:\\Windows\\my.ini", "C:\\Windows\\my.cnf", "C:\\my.ini", "C:\\my.cnf"};
    const std::filesystem::path home = "C:\\Users\\ann";
    const std::filesystem::path own = "C:\\Users\\ann\\.my.cnf";
#else
    const Paths system = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
    const std::filesystem::path home = "/home/ann";
    const std::filesystem::path own = "/home/ann/.my.cnf";
#endif
    Paths withOwn = system;
    // The user's own file goes last, after the system-wide ones.
    withOwn.push_back(own);
    options.homeFolder = home;
    EXPECT_EQ(db::mysql::optionFilePaths(options), withOwn);
    // A named file is the only one read, as with --defaults-file.
    options.defaultsFile = "/srv/q.cnf";
    EXPECT_EQ(db::mysql::optionFilePaths(options), (Paths{"/srv/q.cnf"}));
    // An empty path counts as no named file, so the search list is back; without a home folder it
    // holds the system files alone.
    options.defaultsFile = "";
    options.homeFolder.reset();
    EXPECT_EQ(db::mysql::optionFilePaths(options), system);
}

TEST_F(OptionFilesTest, GroupsFilesAndIncludesInTheirOrder) {
    write("conf.d/b.cnf", "[quillmere]\nconnect_timeout = 9\n");
    write("conf.d/a.cnf", "[client]\nconnect-timeout=7\nssl-ca = \"/ca dir/ca.pem\"\n");
    // The extension keeps this file out of !includedir. Were it read, its [quillmere] user would
    // come after "q" and compete with it.
    write("conf.d/ignored.txt", "[quillmere]\nuser=nobody\n");
    const auto main = write("main.cnf",
                            "# comment\n[mysqld]\nuser=server-only\n[quillmere]\nuser=q\n"
                            "[client]\nuser=c\nskip-ssl\npassword=p # a comment\n"
                            "socket=/run/client.sock\n!includedir " +
                                (scratch.path() / "conf.d").string() + "\n");
    const auto home = write("home.cnf", "[client-server]\nuser=later-but-weaker\n");
    // With false the files count as merely looked for, so the missing "none" is passed over
    // without an error.
    const OptionValues v = db::mysql::readOptionFiles({main, home, scratch.path() / "none"}, false);
    EXPECT_EQ(v.get("user"), "q");  // [quillmere] wins over every other group
    EXPECT_EQ(v.get("password"), "p");
    // skip-ssl has no value of its own and is stored as ssl with the value "0".
    EXPECT_EQ(v.get("ssl"), "0");
    // The file writes ssl-ca and the lookup ssl_ca: hyphen and underscore name the same option.
    // The quotes are gone and the blank inside them is kept.
    EXPECT_EQ(v.get("ssl_ca"), "/ca dir/ca.pem");
    // a.cnf gives 7 under [client] and b.cnf gives 9 under [quillmere]; the stronger group
    // decides.
    EXPECT_EQ(v.get("connect-timeout"), "9");
    EXPECT_EQ(v.get("socket"), "/run/client.sock");
    EXPECT_EQ(v.getOwn("socket"), std::nullopt) << "a socket counts from [quillmere] only";
    EXPECT_FALSE(v.get("port"));
}

TEST_F(OptionFilesTest, ANamedFileThatCannotBeReadIsAnError) {
    // The flag true marks the list as named by the user, so a missing file throws instead of being
    // skipped.
    EXPECT_THROW(db::mysql::readOptionFiles({scratch.path() / "missing.cnf"}, true), Error);
}

// The mysql tools refuse such a file, and so does the driver: read on, ssl-mode=REQUIRED
// would be lost and the connection made in clear.
TEST_F(OptionFilesTest, AnOptionBeforeAnyGroupIsRefused) {
    const auto file = write("t.cnf", "ssl-mode = REQUIRED\n[client]\nuser = q\n");
    // A missing file is forgiven when it was only searched for, but a malformed one is refused in
    // both cases.
    for (const bool named : {true, false}) {
        try {
            // A well-formed file is read first, so the message has to name the second file and
            // count lines within it.
            db::mysql::readOptionFiles({write("home.cnf", "[client]\n"), file}, named);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The MySQL option file \"" + platform::utf8Of(file) +
                          "\", line 1: an option before any [group] heading (put it under "
                          "[client] or [quillmere]); the mysql tools refuse such a file too");
        }
    }
}

TEST_F(OptionFilesTest, TheDefaultDatabase) {
    const auto named = write("t.cnf", "[client]\ndatabase = \"sales db\" # where to\n");
    const auto none = write("none.cnf", "[client]\nuser = q\n");
    db::DriverOptions options = driverOptions();
    options.mysql.defaultsFile = named;
    EXPECT_EQ(db::mysql::defaultDatabase(options.mysql), "sales db");
    // The same answer is asked of the factory, which has to reach the option files through its own
    // DriverOptions.
    EXPECT_EQ(db::DefaultConnectionFactory(options).defaultDatabase(db::DriverKind::MySQL),
              "sales db");
    // Files that name no database give an empty string, not an error.
    options.mysql.defaultsFile = none;
    EXPECT_EQ(db::mysql::defaultDatabase(options.mysql), "");
    EXPECT_EQ(db::DefaultConnectionFactory(options).defaultDatabase(db::DriverKind::MySQL), "");
}

TEST_F(OptionFilesTest, TheTlsChoice) {
    // Written with '/' as the mysql tools ask of Windows paths: a backslash in an option
    // file is an escape ("\t" is a tab).
    const std::string ca = write("ca.pem", "not checked here").generic_string();
    struct Case {
        std::string file;
        TlsMode mode;
    };
    // Beyond the plain modes, the cases cover precedence and spelling. A [quillmere] ssl-mode
    // beats a [client] skip-ssl, and skip-ssl beats a request to verify the certificate in the
    // same group. The loose-, skip-, disable- and enable- prefixes are understood, and the mode's
    // letter case does not matter. The VERIFY_CA cases name an existing file because a missing one
    // is an error, as the end of this test shows.
    const Case cases[] = {
        {"", TlsMode::Preferred},
        {"[client]\nssl-mode=required\n", TlsMode::Required},
        {"[client]\nssl-mode=VERIFY_CA\nssl-ca=" + ca + "\n", TlsMode::VerifyCa},
        {"[client]\nssl-verify-server-cert\n", TlsMode::VerifyIdentity},
        {"[client]\nssl=0\n", TlsMode::Disabled},
        {"[client]\nskip-ssl\n[quillmere]\nssl-mode=REQUIRED\n", TlsMode::Required},
        {"[client]\nssl-mode = \"REQUIRED\"  # comment\n", TlsMode::Required},
        {"[client]\nssl-mode = 'VERIFY_CA'#x\nssl-ca=" + ca + "\n", TlsMode::VerifyCa},
        {"[client]\nloose-ssl-mode = REQUIRED\n", TlsMode::Required},
        {"[client]\nloose_skip_ssl\n", TlsMode::Disabled},
        {"[client]\ndisable-ssl\n", TlsMode::Disabled},
        {"[client]\nskip-ssl\nenable-ssl-verify-server-cert\n", TlsMode::Disabled},
        {"[client]\nenable-ssl-verify-server-cert\n", TlsMode::VerifyIdentity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case overwrites t.cnf, and the values are read out before the next one is written.
        const OptionValues v = db::mysql::readOptionFiles({write("t.cnf", c.file)}, true);
        EXPECT_EQ(db::mysql::tlsSettings(v).mode, c.mode);
    }
    // Reading accepts any text as a value; the mode is judged in tlsSettings. The read stands
    // outside EXPECT_THROW, so an error there would fail the test instead of passing for the
    // expected one.
    const OptionValues bad =
        db::mysql::readOptionFiles({write("t.cnf", "[client]\nssl-mode=sometimes\n")}, true);
    EXPECT_THROW(db::mysql::tlsSettings(bad), Error);
    // The mode is valid here and the CA path is what fails: a certificate file that is not there
    // stops the settings before any connection is tried.
    const OptionValues noCa = db::mysql::readOptionFiles(
        {write("t.cnf", "[client]\nssl-mode=VERIFY_CA\nssl-ca=/no/such/ca.pem\n")}, true);
    EXPECT_THROW(db::mysql::tlsSettings(noCa), Error);
}

}  // namespace
}  // namespace qm::test
