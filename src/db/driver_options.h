// What the drivers are told by the program that starts them, beyond the connection
// parameters: where the MySQL option files are, how rows are written, how long a wait
// may last, and where the Oracle client library is. The programs fill it once, at their
// start (src/app/driver_environment.h); nothing below them looks at the environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qm::db {

// How rows go into a MySQL table. Auto: LOAD DATA LOCAL when the server allows it,
// multi-row INSERT otherwise. Insert: multi-row INSERT only. LoadData: LOAD DATA LOCAL
// only, and a connection to a server that refuses it is an error.
enum class ApplyPath { Auto, Insert, LoadData };

// How long a MySQL session waits for the server.
struct MySqlWaitLimits {
    unsigned lockWaitSeconds = 300;  // lock_wait_timeout and innodb_lock_wait_timeout
    unsigned networkSeconds = 900;   // the client library's read and write timeouts
};

struct MySqlOptions {
    // Set: this option file is the only one read, as with the mysql tools'
    // --defaults-file. Unset: the system's files, then the user's own.
    std::optional<std::filesystem::path> defaultsFile;
    // The folder of the user's own option file (.my.cnf): the home folder, on Windows the
    // profile folder. Unset: no file of the user's.
    std::optional<std::filesystem::path> homeFolder;
    // Windows only: the Windows folder, whose my.ini and my.cnf come first.
    std::optional<std::filesystem::path> windowsFolder;
    ApplyPath applyPath = ApplyPath::Auto;
    MySqlWaitLimits waits;
    // Why a setting could not be taken, when one could not: every connection then fails
    // with this message (after the option files have been read), as no setting was
    // chosen for it.
    std::optional<std::string> invalidSetting;
};

struct OracleOptions {
    // A folder holding the client library, or the library file itself; empty: none.
    std::string clientLibrary;
    // The Oracle home, whose library is tried last; empty: none.
    std::string oracleHome;
};

struct DriverOptions {
    MySqlOptions mysql;
    OracleOptions oracle;
};

}  // namespace qm::db
