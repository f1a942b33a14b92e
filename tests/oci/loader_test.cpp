// Finding and loading the Oracle client library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/oci/oci_library.h"
#include "oci/oci_fixture.h"
#include "platform/error.h"

namespace qm::test {
namespace {

using Names = std::vector<std::string>;

const Names kPlainNames = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                           "libclntsh.so.20.1", "libclntsh.so.19.1", "libclntsh.so.18.1",
                           "libclntsh.so.12.1", "libclntsh.so.11.1"};

Names concat(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Names inFolder(const std::string& folder) {
    Names out;
    for (const std::string& n : kPlainNames)
        out.push_back(folder + "/" + n);
    return out;
}

TEST(CandidateNames, FollowTheSettingThePlainNamesAndOracleHome) {
    ScratchDir scratch;
    const std::string folder = scratch.path().string();
    const std::string lib = folder + "/lib";
    std::filesystem::create_directories(lib);
    const std::string file = folder + "/instantclient/libclntsh.so.19.1";
    struct Case {
        const char* setting;
        const char* home;
        Names expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, kPlainNames},
        {"", "", kPlainNames},
        {folder.c_str(), nullptr, concat(inFolder(folder), kPlainNames)},
        {file.c_str(), nullptr, concat({file}, kPlainNames)},
        {nullptr, "/u01/app/oracle", concat(kPlainNames, {"/u01/app/oracle/lib/libclntsh.so"})},
        // ORACLE_HOME's library, already tried through the setting, is not tried twice
        {lib.c_str(), folder.c_str(), concat(inFolder(lib), kPlainNames)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::oci::candidateNames(c.setting, c.home), c.expected)
            << (c.setting ? c.setting : "(no setting)") << " / " << (c.home ? c.home : "(none)");
    }
}

// Without the fake: what a machine without any Oracle client sees.
class NoClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (realClientInstalled())
            GTEST_SKIP() << "an Oracle client is installed on this machine";
    }
    std::string connectError() {
        try {
            db::DefaultConnectionFactory().connect(
                db::DriverKind::Oracle,
                {"Database=dbhost:1521/FREEPDB1", "User_Name=scott", "Password=tiger"});
        } catch (const Error& e) {
            return e.what();
        }
        ADD_FAILURE() << "the connection opened";
        return {};
    }

    ScratchDir scratch;
    ScopedEnv home{"ORACLE_HOME", std::nullopt};
};

TEST_F(NoClientTest, MessageNamesEveryNameTriedTheReasonAndWhatToInstall) {
    const std::string missing = (scratch.path() / "no-such-folder").string();
    ScopedEnv setting("QUILLMERE_ORACLE_CLIENT", missing);
    const std::string message = connectError();
    EXPECT_TRUE(message.starts_with("The Oracle client library could not be loaded")) << message;
    for (const std::string& name : concat({missing}, kPlainNames))
        EXPECT_NE(message.find(name), std::string::npos) << name << " in: " << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    EXPECT_NE(message.find("Instant Client 19 or later (Basic or Basic Light)"), std::string::npos)
        << message;
}

TEST_F(NoClientTest, AFileThatIsNoLibraryIsTheReasonShown) {
    const std::filesystem::path file = scratch.path() / "libclntsh.so";
    std::ofstream(file) << std::string(200, 'x');
    ScopedEnv setting("QUILLMERE_ORACLE_CLIENT", file.string());
    const std::string message = connectError();
    EXPECT_NE(message.find("The system's reason: " + file.string() + ": "), std::string::npos)
        << message;
}

TEST_F(NoClientTest, ALibraryWithoutAFunctionTheDriverCallsNamesTheFunction) {
    ScopedEnv setting("QUILLMERE_ORACLE_CLIENT", FakeClient::pathWithoutLobRead());
    const std::string message = connectError();
    EXPECT_NE(message.find(FakeClient::pathWithoutLobRead() + " lacks the function OCILobRead2"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Instant Client 19"), std::string::npos) << message;
}

TEST_F(NoClientTest, ALibraryThatIsThereButLacksADependencyNamesTheDependency) {
    ScopedEnv setting("QUILLMERE_ORACLE_CLIENT", FakeClient::pathNeedingMissingLibrary());
    const std::string message = connectError();
    // The plain names after it are simply not there; the dependency is the reason.
    EXPECT_NE(message.find("The system's reason: " + FakeClient::missingLibraryName() +
                           ": cannot open shared object file"),
              std::string::npos)
        << message;
}

TEST(LoadFailureMessage, AMissingLibaioGetsItsFix) {
    const std::string aio =
        "libaio.so.1: cannot open shared object file: No such file or directory";
    struct Case {
        Names names;
        Names reasons;
        std::string reason;  // the reason the message gives
        bool libaioFix;
    };
    const Case cases[] = {
        {{"/opt/ic/libclntsh.so", "libclntsh.so"},
         {aio, "libclntsh.so: cannot open shared object file: No such file or directory"},
         aio,
         true},
        // names that are not there come after a library that failed, wherever it stands
        {{"libclntsh.so", "libclntsh.so.23.1"},
         {"libclntsh.so: cannot open shared object file: No such file or directory", aio},
         aio,
         true},
        {{"libclntsh.so"},
         {"libclntsh.so: cannot open shared object file: No such file or directory"},
         "libclntsh.so: cannot open shared object file: No such file or directory",
         false},
        {{"/x/libclntsh.so"},
         {"/x/libclntsh.so: wrong ELF class: ELFCLASS32"},
         "/x/libclntsh.so: wrong ELF class: ELFCLASS32",
         false},
    };
    for (const Case& c : cases) {
        const std::string message = db::oci::loadFailureMessage(c.names, c.reasons);
        EXPECT_NE(message.find("The system's reason: " + c.reason + ". "), std::string::npos)
            << message;
        EXPECT_EQ(message.find("install libaio1 (Debian 12) or libaio1t64 (Debian 13, Ubuntu "
                               "24.04)") != std::string::npos,
                  c.libaioFix)
            << message;
        EXPECT_EQ(message.find("sudo ln -s /usr/lib/x86_64-linux-gnu/libaio.so.1t64 "
                               "/usr/lib/x86_64-linux-gnu/libaio.so.1") != std::string::npos,
                  c.libaioFix)
            << message;
    }
}

// A real client exports far more than the driver calls, some of it needing libraries a
// machine may lack; the driver binds what it calls and nothing else.
TEST(LazyBinding, AFunctionTheDriverNeverCallsDoesNotRefuseTheLibrary) {
    ScopedEnv setting("QUILLMERE_ORACLE_CLIENT", FakeClient::pathWithUnresolvedSymbol());
    std::shared_ptr<const db::oci::ClientLibrary> library;
    ASSERT_NO_THROW(library = db::oci::loadClientLibrary());
    EXPECT_EQ(library->location(), FakeClient::pathWithUnresolvedSymbol());
}

class LoadTest : public OciTest {};

TEST_F(LoadTest, AFolderSettingFindsTheLibraryInside) {
    const std::filesystem::path folder = scratch.path() / "instantclient_23_7";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(FakeClient::path(), folder / "libclntsh.so.23.1");
    ScopedEnv setting("QUILLMERE_ORACLE_CLIENT", folder.string());
    EXPECT_EQ(readAll(*connect(), "select count(*) from user_tables").size(), 1u);
}

}  // namespace
}  // namespace qm::test
