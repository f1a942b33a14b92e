// The driver options the environment of a program's start asks for:
//   QUILLMERE_MYSQL_DEFAULTS_FILE   the only MySQL option file to read (empty: unset);
//   HOME (USERPROFILE on Windows)   the folder of the user's .my.cnf;
//   WINDIR (Windows)                the Windows folder, whose my.ini and my.cnf come first;
//   QUILLMERE_APPLY_PATH            how rows are written: auto (also when unset or empty),
//                                   insert, or load-data;
//   QUILLMERE_MYSQL_LOCK_WAIT       seconds a MySQL lock wait may last (1 or more);
//   QUILLMERE_MYSQL_NETWORK_TIMEOUT seconds the MySQL server may stay silent (1 or more);
//   QUILLMERE_ORACLE_CLIENT         the Oracle client library, or the folder holding it;
//   ORACLE_HOME                     the Oracle home, whose library is tried last.
// The last four are for the tests and the benchmark. A value that cannot be taken is not
// an error of the start: it is kept in the options, and every MySQL connection fails
// with its message ("QUILLMERE_APPLY_PATH 'x' is not one of auto, insert, load-data").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/environment_lookup.h"
#include "db/driver_options.h"

namespace qm::app {

db::DriverOptions driverOptionsFrom(const EnvironmentLookup& environment);

// The FILE of the last --defaults-file=FILE among quillmere-batch's options (those before
// the first argument that is not one; the value after a lone --jobs belongs to it).
std::optional<std::filesystem::path> defaultsFileOption(const std::vector<std::string>& args);

}  // namespace qm::app
