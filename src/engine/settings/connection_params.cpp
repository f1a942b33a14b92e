#include "engine/settings/connection_params.h"

namespace qm::engine {

std::vector<std::string> oracleParams(const OracleSpec& spec) {
    return {
        "Database=" + spec.service,
        "User_Name=" + spec.user,
        "Password=" + spec.password,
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

std::vector<std::string> mySqlParams(const MySqlSpec& spec, const std::string& database) {
    std::vector<std::string> params;
    if (characterSetIndex(spec.charset) > 0)
        params.push_back("ServerCharSet=" + spec.charset);
    params.push_back("Database=" + database);
    params.push_back("User_Name=" + spec.user);
    params.push_back("Password=" + spec.password);
    params.push_back("Port=" + spec.port);
    params.push_back(spec.accessMode == 0 ? std::string("HostName=localhost")
                                          : "HostName=" + spec.host);
    return params;
}

std::string unreadablePasswordMessage(const char* server) {
    return std::string("The ") + server +
           " password in the settings file could not be decrypted for this user (it was "
           "protected by another account or on another machine, or this account's password "
           "key is missing or unusable). Enter the password and save the settings file again.";
}

}  // namespace qm::engine
