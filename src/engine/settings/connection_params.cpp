/*
 * Turns login settings into the "key=value" lines a connection is opened with, with a separate
 * builder for each server. For MySQL the database is settled first by targetDatabase; mySqlParams
 * then writes the name it is handed and does not look at login.database itself.
 */
#include "engine/settings/connection_params.h"

#include "platform/text.h"

namespace qm::engine {

std::vector<std::string> oracleParams(const OracleLogin& login) {
    return {
        "Database=" + login.service,
        "User_Name=" + login.user,
        "Password=" + login.password,
        "DriverName=Oracle",
        "RowsetSize=20",
        "BlobSize=-1",
        "LocaleCode=0000",
        "ErrorResourceFile=",
        "Oracle TransIsolation=ReadCommited",
        "OS Authentication=False",
        "Multiple Transaction=False",
        "Trim Char=False",
    };
}

std::string targetDatabase(const MySqlLogin& login, db::ConnectionFactory& connections) {
    // Trimming only decides whether a name is there: the name goes back as it was typed, blanks
    // included.
    if (!text::trim(login.database).empty())
        return login.database;
    const std::string fromOptionFiles = connections.defaultDatabase(db::DriverKind::MySQL);
    return text::trim(fromOptionFiles).empty() ? std::string() : fromOptionFiles;
}

std::vector<std::string> mySqlParams(const MySqlLogin& login, const std::string& database) {
    std::vector<std::string> params;
    // Index 0 is "Default" and -1 a name not in the list; either way the line is left out.
    if (characterSetIndex(login.charset) > 0)
        params.push_back("ServerCharSet=" + login.charset);
    params.push_back("Database=" + database);
    params.push_back("User_Name=" + login.user);
    params.push_back("Password=" + login.password);
    params.push_back("Port=" + login.port);
    // Only 0 means local: 1 and the -1 of no choice both use login.host, as it stands.
    params.push_back(login.accessMode == 0 ? std::string("HostName=localhost")
                                           : "HostName=" + login.host);
    return params;
}

std::string unreadablePasswordMessage(const char* server) {
    return std::string("The ") + server +
           " password in the settings file could not be decrypted for this user (it was "
           "protected by another account or on another machine, or this account's password "
           "key is missing or unusable). Enter the password and save the settings file again.";
}

}  // namespace qm::engine
