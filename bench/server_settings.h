// Where the throwaway server is: the QM_MYSQL_* lines of the server.env file that
// scripts/mysql-server.sh writes when it starts a server.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qm::bench {

struct ServerSettings {
    std::string host;
    unsigned port = 0;
    std::string user;
    std::string password;
    std::string database;
    pid_t pid = 0;  // the server's process, 0 when the file does not name it
};

// std::runtime_error naming the file and the missing key when the file is incomplete.
ServerSettings readServerSettings(const std::filesystem::path& envFile);

// The MySQL connection's parameter lines, as the wizard gives them to the connection.
std::vector<std::string> connectionLines(const ServerSettings& server);

}  // namespace qm::bench
