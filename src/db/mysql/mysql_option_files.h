// The MySQL option files, read as the mysql command-line tools read them.
//
// Files, in order (a later value wins): /etc/my.cnf, /etc/mysql/my.cnf, ~/.my.cnf; or
// only the one file the program names (QUILLMERE_MYSQL_DEFAULTS_FILE, or quillmere-batch
// --defaults-file=F), as --defaults-file does for the mysql tools. Groups [client],
// [client-server], [client-mariadb] and then [quillmere], whose values win over the
// others'. Each file is read as the mysql tools read it (mysql_option_file_syntax.h);
// a file they would refuse is an error here too. Keys are compared with '_' and '-'
// alike and without regard to case; a "loose-" before a key does not count; a key without
// a value is 1, and "skip-KEY" or "disable-KEY" sets KEY to 0.
//
// The local socket is the exception: only [quillmere] can name it (see getOwn).
//
// The values are read here and applied by the driver itself, so that every build
// behaves the same whatever the client library would do with the files or by default.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/driver_options.h"

namespace qm::db::mysql {

class OptionValues {
public:
    // The value of `key` ("ssl-ca", "user", ...), when one of the groups sets it.
    std::optional<std::string> get(const std::string& key) const;
    // The value of `key` in the [quillmere] group alone. The local socket is taken only
    // from there: Debian's own files name the system server's socket in [client-server],
    // and Local mode means TCP on the port given unless the user asks for the socket.
    std::optional<std::string> getOwn(const std::string& key) const;
    void set(const std::string& key, const std::string& value, bool own = false);
    // The files read, for messages.
    std::vector<std::filesystem::path> files;

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> own_;
};

// The files to read for the options' defaults file, home folder and (on Windows)
// Windows folder.
std::vector<std::filesystem::path> optionFilePaths(const MySqlOptions& options);

// Reads the groups of the files; a file that is not there is passed over. Throws
// qm::Error when the defaults file named by the setting cannot be read, and when a file
// holds what the mysql tools refuse (an option before any group, for one).
OptionValues readOptionFiles(const std::vector<std::filesystem::path>& files, bool firstIsRequired);

// The option values of the files `options` name: a named defaults file must be readable.
OptionValues optionValuesFor(const MySqlOptions& options);

// The database a connection opens when its lines name none: `database` of the files
// `options` name, as they are now; empty when they name none. Throws qm::Error as
// optionValuesFor does for a file that cannot be used.
std::string defaultDatabase(const MySqlOptions& options);

}  // namespace qm::db::mysql
