// How to reach the MySQL server, read from the connection parameter lines
// HostName, Port, Database, User_Name, Password and ServerCharSet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::db::mysql {

struct ConnectOptions {
    std::string host;    // "localhost" is turned into 127.0.0.1: the connection is TCP
    bool local = false;  // the host was "localhost": a socket from the option files may serve
    unsigned port = 3306;
    std::string database;
    std::string user;
    std::string password;
    std::string charset;  // ServerCharSet, "" when none is named
};

// Throws qm::Error naming the port when it is not a whole number from 0 to 65535. An
// empty port is the default port 3306.
unsigned parsePort(std::string_view text);

ConnectOptions parseConnectOptions(const std::vector<std::string>& paramLines);

}  // namespace qm::db::mysql
