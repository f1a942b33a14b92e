// Finding and loading the Oracle client library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/oci/oci_library.h"
#include "oci/oci_fixture.h"
#include "platform/error.h"
#include "platform/system_text.h"

namespace qm::test {
namespace {

using Names = std::vector<std::string>;

#ifdef _WIN32
// With one entry, the first and the last name are the same, so the tests that take either end of
// this list work on both platforms.
const Names kPlainNames = {"oci.dll"};
// The library's folder in an Oracle home.
constexpr const char* kHomeFolder = "bin";
// The loader's words for a name that is not there.
constexpr const char* kNotThere = ": no such file";
#else
// The order is part of what is tested: the unversioned name, then the newest version down to the
// oldest. The candidate lists are compared whole, so a name added to or moved in the driver's list
// has to change here too. The first entry is also the one expected in an Oracle home.
const Names kPlainNames = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                           "libclntsh.so.20.1", "libclntsh.so.19.1", "libclntsh.so.18.1",
                           "libclntsh.so.12.1", "libclntsh.so.11.1"};
constexpr const char* kHomeFolder = "lib";
// The tests look for this text anywhere in the message, since the loader puts the library's name
// and other words before it.
constexpr const char* kNotThere = "No such file or directory";
#endif

// Takes the first list by value, so appending to it leaves the caller's list, such as kPlainNames,
// as it was.
Names concat(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `name` in `folder`, joined as the system joins paths.
std::string inside(const std::string& folder, const std::string& name) {
    // Going through a path gives the system's own separator, which matters because the results are
    // compared as strings: on Windows the joint is a backslash, elsewhere a slash.
    return platform::utf8Of(platform::pathFromUtf8(folder) / platform::pathFromUtf8(name));
}

// What a folder setting is expected to turn into: every plain name inside it, in the order of
// kPlainNames.
Names inFolder(const std::string& folder) {
    Names out;
    for (const std::string& n : kPlainNames)
        out.push_back(inside(folder, n));
    return out;
}

TEST(CandidateNames, FollowTheSettingThePlainNamesAndOracleHome) {
    ScratchDir scratch;
    const std::string folder = platform::utf8Of(scratch.path());
    const std::string lib = inside(folder, kHomeFolder);
    // This folder must exist, while the file named below is never created: an existing folder is
    // expected to be searched for each plain name, and any other setting to be tried exactly as
    // written.
    std::filesystem::create_directories(platform::pathFromUtf8(lib));
    const std::string file = folder + "/instantclient/" + kPlainNames.back();
    struct Case {
        const char* setting;
        const char* home;
        Names expected;
    };
    // In the last case ORACLE_HOME would add its library folder joined with the first plain name,
    // which is already the first entry from the setting. On Linux that leaves 8 + 8 = 16 names
    // instead of 17.
    const Case cases[] = {
        {nullptr, nullptr, kPlainNames},
        {"", "", kPlainNames},
        {folder.c_str(), nullptr, concat(inFolder(folder), kPlainNames)},
        {file.c_str(), nullptr, concat({file}, kPlainNames)},
        {nullptr, "/u01/app/oracle",
         concat(kPlainNames, {inside(inside("/u01/app/oracle", kHomeFolder), kPlainNames[0])})},
        // ORACLE_HOME's library, already tried through the setting, is not tried twice
        {lib.c_str(), folder.c_str(), concat(inFolder(lib), kPlainNames)},
    };
    for (const Case& c : cases) {
        // A null pointer must not be streamed as a C string, so the cases without a setting or a
        // home print a word instead.
        EXPECT_EQ(db::oci::candidateNames(c.setting, c.home), c.expected)
            << (c.setting ? c.setting : "(no setting)") << " / " << (c.home ? c.home : "(none)");
    }
}

// Without the fake: what a machine without any Oracle client sees.
class NoClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plain names are tried after the setting, so an installed client would be loaded in
        // place of the failure these tests want.
        if (realClientInstalled())
            GTEST_SKIP() << "an Oracle client is installed on this machine";
    }
    // Returns the text of the failed connection. If it opens after all, the test is marked as
    // failed and gets an empty string, in which its searches find nothing. ADD_FAILURE is used
    // since FAIL returns without a value and cannot stand in a function that returns a string.
    std::string connectError() {
        try {
            db::DefaultConnectionFactory(options).connectSource(
                {"Database=dbhost:1521/FREEPDB1", "User_Name=scott", "Password=tiger"});
        } catch (const Error& e) {
            return e.what();
        }
        ADD_FAILURE() << "the connection opened";
        return {};
    }

    // No Oracle home; each test names its client library.
    static db::DriverOptions withoutOracleHome() {
        db::DriverOptions options = driverOptions();
        // A home set in the test's environment would add one more candidate, and perhaps a library
        // that loads.
        options.oracle.oracleHome.clear();
        return options;
    }

    ScratchDir scratch;
    // GoogleTest builds a new fixture for each test, so a client library set in one test does not
    // reach the next.
    db::DriverOptions options = withoutOracleHome();
};

TEST_F(NoClientTest, MessageNamesEveryNameTriedTheReasonAndWhatToInstall) {
    const std::string missing = platform::utf8Of(scratch.path() / "no-such-folder");
    options.oracle.clientLibrary = missing;
    const std::string message = connectError();
    EXPECT_TRUE(message.starts_with("The Oracle client library could not be loaded")) << message;
    // On Linux this makes nine names, the setting and the eight plain ones: a user must be able to
    // see every place that was searched.
    for (const std::string& name : concat({missing}, kPlainNames))
        EXPECT_NE(message.find(name), std::string::npos) << name << " in: " << message;
    EXPECT_NE(message.find(kNotThere), std::string::npos) << message;
    EXPECT_NE(message.find("Instant Client 19 or later"), std::string::npos) << message;
    EXPECT_NE(message.find("(Basic or Basic Light"), std::string::npos) << message;
}

TEST_F(NoClientTest, AFileThatIsNoLibraryIsTheReasonShown) {
    const std::filesystem::path file = scratch.path() / kPlainNames[0];
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the loader opens it.
    std::ofstream(file) << std::string(200, 'x');
    options.oracle.clientLibrary = platform::utf8Of(file);
    const std::string message = connectError();
    // The plain names tried afterwards fail too, but only as not found. The reason must start with
    // this file's path, which shows that the more telling failure was kept.
    EXPECT_NE(message.find("The system's reason: " + platform::utf8Of(file) + ": "),
              std::string::npos)
        << message;
}

TEST_F(NoClientTest, ALibraryWithoutAFunctionTheDriverCallsNamesTheFunction) {
    options.oracle.clientLibrary = FakeClient::pathWithoutLobRead();
    const std::string message = connectError();
    EXPECT_NE(message.find(FakeClient::pathWithoutLobRead() + " lacks the function OCILobRead2"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Instant Client 19"), std::string::npos) << message;
}

TEST_F(NoClientTest, ALibraryThatIsThereButLacksADependencyNamesTheDependency) {
    options.oracle.clientLibrary = FakeClient::pathNeedingMissingLibrary();
    const std::string message = connectError();
    // The plain names after it are simply not there; the dependency is the reason.
#ifdef _WIN32
    // Windows does not name the dependency, only that one is missing.
    EXPECT_NE(
        message.find("The system's reason: " + FakeClient::pathNeedingMissingLibrary() + ": "),
        std::string::npos)
        << message;
    EXPECT_NE(message.find("(a library that it needs is missing)"), std::string::npos) << message;
#else
    // Here the loader's text starts with the dependency's name, not with that of the library asked
    // for. The words after it are the same as for a library that is not there, so the name is what
    // tells the two apart.
    EXPECT_NE(message.find("The system's reason: " + FakeClient::missingLibraryName() +
                           ": cannot open shared object file"),
              std::string::npos)
        << message;
#endif
}

#ifndef _WIN32
// (libaio and lazy binding are the Linux client's: a Windows DLL's imports are all bound
// when it loads.)

TEST(LoadFailureMessage, AMissingLibaioGetsItsFix) {
    const std::string aio =
        "libaio.so.1: cannot open shared object file: No such file or directory";
    // The two lists run in parallel: each reason is the loader's text for the name at the same
    // position.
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
        // The full stop and space after the reason are part of the search, so a reason with
        // something added to its end does not pass.
        EXPECT_NE(message.find("The system's reason: " + c.reason + ". "), std::string::npos)
            << message;
        // Comparing the search result with the flag checks both directions: the advice must appear
        // for a missing libaio and must stay out of every other failure.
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
    db::OracleOptions options = driverOptions().oracle;
    options.clientLibrary = FakeClient::pathWithUnresolvedSymbol();
    std::shared_ptr<const db::oci::ClientLibrary> library;
    // An assertion that ends the test, because the pointer stays null when loading throws and the
    // next line uses it.
    ASSERT_NO_THROW(library = db::oci::loadClientLibrary(options));
    EXPECT_EQ(library->location(), FakeClient::pathWithUnresolvedSymbol());
}
#endif

class LoadTest : public OciTest {};

TEST_F(LoadTest, AFolderSettingFindsTheLibraryInside) {
    const std::filesystem::path folder = scratch.path() / "instantclient_23_7";
    std::filesystem::create_directories(folder);
#ifdef _WIN32
    std::filesystem::copy_file(platform::pathFromUtf8(FakeClient::path()), folder / "oci.dll");
#else
    // Only the versioned name exists in the folder, so the search has to go past libclntsh.so, the
    // first name tried there.
    std::filesystem::create_symlink(FakeClient::path(), folder / "libclntsh.so.23.1");
#endif
    options.oracle.clientLibrary = platform::utf8Of(folder);
    // A count gives one row even when there are no tables, so a single row shows that the logon
    // and a query both worked.
    EXPECT_EQ(readAll(*connect(), "select count(*) from user_tables").size(), 1u);
}

}  // namespace
}  // namespace qm::test
