// The driver options a program takes from its environment and, for quillmere-batch, from
// --defaults-file: every variable, values it refuses with their messages, and when those
// messages reach the user.
#include "app/driver_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"
#include "platform/error.h"
#include "support/driver_options.h"
#include "support/error_of.h"

namespace qm::test {
namespace {

using Environment = std::map<std::string, std::string>;

#ifdef _WIN32
// The home folder's variable depends on the system. The table below uses kHomeVariable where a
// value must be taken and kOtherHomeVariable where it must be ignored, so the same cases hold on
// both.
constexpr const char* kHomeVariable = "USERPROFILE";
constexpr const char* kOtherHomeVariable = "HOME";
#else
constexpr const char* kHomeVariable = "HOME";
constexpr const char* kOtherHomeVariable = "USERPROFILE";
#endif

// Runs the reader on a map instead of the process's own environment, so the cases neither depend
// on the machine nor change it. A name the map lacks is answered with nullopt, but a name held
// with "" gives an optional that has a value, the empty text. That keeps "nothing set" and "empty
// values are unset ones" two different inputs.
db::DriverOptions optionsOf(const Environment& environment) {
    return app::driverOptionsFrom([&environment](const char* name) -> std::optional<std::string> {
        const auto it = environment.find(name);
        return it != environment.end() ? std::optional(it->second) : std::nullopt;
    });
}

// The quotes keep a path that is set but empty apart from one that is not set, which shows as a
// bare dash. The generic form has forward slashes on Windows too, so C:\Windows reads
// "C:/Windows".
std::string pathText(const std::optional<std::filesystem::path>& path) {
    return path ? "\"" + path->generic_string() + "\"" : "-";
}

// Every field, so that a failure shows the whole difference.
std::string described(const db::DriverOptions& o) {
    // Indexed by the number of the ApplyPath value, with no range check: the names must stay in
    // the order of the enumerators, and a new enumerator needs a name here.
    static const char* const kPaths[] = {"auto", "insert", "load-data"};
    // The tests compare these texts, not the structures. A field added to the options goes
    // unchecked until it is printed here.
    return "defaults " + pathText(o.mysql.defaultsFile) + ", home " + pathText(o.mysql.homeFolder) +
           ", windows " + pathText(o.mysql.windowsFolder) + ", rows " +
           kPaths[static_cast<int>(o.mysql.applyPath)] + ", lock wait " +
           std::to_string(o.mysql.waits.lockWaitSeconds) + ", network " +
           std::to_string(o.mysql.waits.networkSeconds) + ", invalid " +
           o.mysql.invalidSetting.value_or("-") + ", oracle client \"" + o.oracle.clientLibrary +
           "\", oracle home \"" + o.oracle.oracleHome + "\"";
}

// `expected` is a complete set of options, not a list of changes, so a field that a case does not
// mention is still checked against its default.
struct Case {
    const char* what;
    Environment environment;
    db::DriverOptions expected;
};

// Starts from default options and lets `change` set what differs. The parameter is a plain
// function pointer, so the lambdas passed in cannot capture anything.
db::DriverOptions with(void (*change)(db::DriverOptions&)) {
    db::DriverOptions o;
    change(o);
    return o;
}

TEST(DriverEnvironment, TakesEachVariableAndNamesAValueItCannotTake) {
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"every variable",
         {{"QUILLMERE_MYSQL_DEFAULTS_FILE", "/srv/q.cnf"},
          {kHomeVariable, "/home/ann"},
          {"QUILLMERE_APPLY_PATH", "insert"},
          {"QUILLMERE_MYSQL_LOCK_WAIT", "5"},
          {"QUILLMERE_MYSQL_NETWORK_TIMEOUT", "60"},
          {"QUILLMERE_ORACLE_CLIENT", "/opt/instantclient"},
          {"ORACLE_HOME", "/u01/app/oracle"}},
         with([](db::DriverOptions& o) {
             o.mysql.defaultsFile = "/srv/q.cnf";
             o.mysql.homeFolder = "/home/ann";
             o.mysql.applyPath = db::ApplyPath::Insert;
             // Filled in member order: a lock wait of 5 and a network timeout of 60 seconds, then
             // below the client library before the Oracle home.
             o.mysql.waits = {5, 60};
             o.oracle = {"/opt/instantclient", "/u01/app/oracle"};
         })},
        {"empty values are unset ones",
         {{"QUILLMERE_MYSQL_DEFAULTS_FILE", ""},
          {kHomeVariable, ""},
          {"QUILLMERE_APPLY_PATH", ""},
          {"QUILLMERE_MYSQL_LOCK_WAIT", ""},
          {"QUILLMERE_MYSQL_NETWORK_TIMEOUT", ""},
          {"QUILLMERE_ORACLE_CLIENT", ""},
          {"ORACLE_HOME", ""}},
         {}},
        {"the other system's home folder is not looked at",
         {{kOtherHomeVariable, "/home/bob"}},
         {}},
        {"auto", {{"QUILLMERE_APPLY_PATH", "auto"}}, {}},
        {"load-data", {{"QUILLMERE_APPLY_PATH", "load-data"}}, with([](db::DriverOptions& o) {
             o.mysql.applyPath = db::ApplyPath::LoadData;
         })},
        {"an unknown way of writing rows",
         {{"QUILLMERE_APPLY_PATH", "x"}},
         with([](db::DriverOptions& o) {
             // Only the message is set: a refused value leaves the way of writing rows at its
             // default.
             o.mysql.invalidSetting =
                 "QUILLMERE_APPLY_PATH 'x' is not one of auto, insert, load-data";
         })},
        {"the ways are lower case",
         {{"QUILLMERE_APPLY_PATH", "INSERT"}},
         with([](db::DriverOptions& o) {
             o.mysql.invalidSetting =
                 "QUILLMERE_APPLY_PATH 'INSERT' is not one of auto, insert, load-data";
         })},
        {"a lock wait that is no number",
         {{"QUILLMERE_MYSQL_LOCK_WAIT", "soon"}},
         with([](db::DriverOptions& o) {
             o.mysql.invalidSetting =
                 "QUILLMERE_MYSQL_LOCK_WAIT 'soon' is not a whole number of seconds";
         })},
        {"no lock wait at all",
         {{"QUILLMERE_MYSQL_LOCK_WAIT", "0"}},
         with([](db::DriverOptions& o) {
             // Zero is refused with the same message as a word, so a wait that is given must be at
             // least one second.
             o.mysql.invalidSetting =
                 "QUILLMERE_MYSQL_LOCK_WAIT '0' is not a whole number of seconds";
         })},
        {"a negative network timeout",
         {{"QUILLMERE_MYSQL_NETWORK_TIMEOUT", "-3"}},
         with([](db::DriverOptions& o) {
             o.mysql.invalidSetting =
                 "QUILLMERE_MYSQL_NETWORK_TIMEOUT '-3' is not a whole number of seconds";
         })},
        {"a fraction of a second",
         {{"QUILLMERE_MYSQL_NETWORK_TIMEOUT", "1.5"}},
         with([](db::DriverOptions& o) {
             // The whole text has to be a number: 1.5 is not cut down to 1.
             o.mysql.invalidSetting =
                 "QUILLMERE_MYSQL_NETWORK_TIMEOUT '1.5' is not a whole number of seconds";
         })},
        {"the first value refused is the one named, the good ones are kept",
         {{"QUILLMERE_APPLY_PATH", "x"},
          {"QUILLMERE_MYSQL_LOCK_WAIT", "soon"},
          {"QUILLMERE_MYSQL_NETWORK_TIMEOUT", "7"}},
         with([](db::DriverOptions& o) {
             // Reading goes on after a refusal. Both "x" and "soon" are refused and only the first
             // gets its message recorded, yet the 7 that follows them is still taken.
             o.mysql.waits.networkSeconds = 7;
             o.mysql.invalidSetting =
                 "QUILLMERE_APPLY_PATH 'x' is not one of auto, insert, load-data";
         })},
        {"a lock wait refused before a network timeout",
         {{"QUILLMERE_MYSQL_LOCK_WAIT", "soon"}, {"QUILLMERE_MYSQL_NETWORK_TIMEOUT", "later"}},
         with([](db::DriverOptions& o) {
             // There is room for one message, so the refusal of "later" leaves no trace.
             o.mysql.invalidSetting =
                 "QUILLMERE_MYSQL_LOCK_WAIT 'soon' is not a whole number of seconds";
         })},
#ifdef _WIN32
        {"the Windows folder", {{"WINDIR", "C:\\Windows"}}, with([](db::DriverOptions& o) {
             o.mysql.windowsFolder = "C:\\Windows";
         })},
#else
        {"no Windows folder elsewhere", {{"WINDIR", "C:\\Windows"}}, {}},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(described(optionsOf(c.environment)), described(c.expected)) << c.what;
    }
}

// A value the program cannot take does not stop it at its start: every MySQL connection
// fails with the value's message (the Oracle and SQLite drivers are not concerned), and
// the option files still give the default database.
TEST(DriverEnvironment, ARefusedValueIsReportedWhenAMySqlConnectionIsOpened) {
    // The factory is built without an error although its options hold a refused value; the message
    // has to wait for the connection.
    db::DefaultConnectionFactory factory(driverOptionsWith({{"QUILLMERE_APPLY_PATH", "x"}}));
    // The exact text matters: it shows that the refused setting is reported in place of any error
    // from trying to reach port 1.
    EXPECT_EQ(errorOf([&] {
                  factory.connectTarget({"HostName=127.0.0.1", "Port=1"});
              }),
              "QUILLMERE_APPLY_PATH 'x' is not one of auto, insert, load-data");
    // The same factory must answer this question and not throw the message it gave above.
    EXPECT_EQ(factory.defaultDatabase(db::DriverKind::MySQL), "");
}

struct OptionCase {
    std::vector<std::string> args;
    std::optional<std::string> file;
};

// The search walks the options and ends at the first argument that is none. It has to know that
// --jobs may take its value from the next argument: in "--jobs 2 --verify
// --defaults-file=/srv/q.cnf run.txt" the 2 must not pass for the settings file, or the option
// behind it would be missed. When the option is given twice, the last one counts.
TEST(DefaultsFileOption, IsTakenFromTheOptionsBeforeTheSettingsFile) {
    const OptionCase cases[] = {
        {{}, std::nullopt},
        {{"run.txt"}, std::nullopt},
        {{"--defaults-file=/srv/q.cnf", "run.txt"}, "/srv/q.cnf"},
        {{"--jobs", "2", "--verify", "--defaults-file=/srv/q.cnf", "run.txt"}, "/srv/q.cnf"},
        {{"--jobs=2", "--quiet", "--defaults-file=/srv/a b.cnf", "run.txt"}, "/srv/a b.cnf"},
        {{"--defaults-file=/a.cnf", "--defaults-file=/b.cnf", "run.txt"}, "/b.cnf"},
        // after the settings file it is no option of the program's
        {{"run.txt", "--defaults-file=/srv/q.cnf"}, std::nullopt},
        {{"--quiet", "run.txt", "--defaults-file=/srv/q.cnf"}, std::nullopt},
        // without a file it is an unknown option, which the runner refuses
        {{"--defaults-file=", "run.txt"}, std::nullopt},
        {{"--defaults-file", "/srv/q.cnf", "run.txt"}, std::nullopt},
    };
    for (const OptionCase& c : cases) {
        const auto file = app::defaultsFileOption(c.args);
        // Compared as optionals, so that no option found and an empty path stay different results.
        EXPECT_EQ(file ? std::optional(file->generic_string()) : std::nullopt, c.file)
            << ::testing::PrintToString(c.args);
    }
}

}  // namespace
}  // namespace qm::test
