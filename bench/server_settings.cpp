/*
 * Reads a KEY=value file into a map, then moves the wanted keys into a ServerSettings, which
 * connectionLines turns into Name=value parameter lines. A missing or empty required key, or a bad
 * port, ends the read with an exception, so a caller never gets half-filled settings.
 */
#include "bench/server_settings.h"

#include <charconv>
#include <fstream>
#include <map>
#include <stdexcept>

namespace qm::bench {

ServerSettings readServerSettings(const std::filesystem::path& envFile) {
    std::ifstream in(envFile);
    if (!in)
        throw std::runtime_error("cannot read " + envFile.string() +
                                 " (start the server with scripts/mysql-server.sh start DIR)");
    std::map<std::string, std::string> values;
    std::string line;
    // Splits at the first '=' only, so a value may itself hold one: "K=a=b" gives "a=b". When a
    // key is repeated, emplace keeps the first value.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !line.starts_with('#'))
            values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    auto need = [&](const char* key) {
        const auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            throw std::runtime_error(envFile.string() + " has no " + key);
        return it->second;
    };
    ServerSettings s;
    s.host = need("QM_MYSQL_HOST");
    const std::string port = need("QM_MYSQL_PORT");
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), s.port);
    // Digits must fill the whole value: "3306x" stops early and is refused, and "70000" parses but
    // is out of range.
    if (ec != std::errc() || end != port.data() + port.size() || s.port == 0 || s.port > 65535)
        throw std::runtime_error(envFile.string() + ": QM_MYSQL_PORT is not a port: " + port);
    s.user = need("QM_MYSQL_USER");
    s.password = need("QM_MYSQL_PASSWORD");
    s.database = need("QM_MYSQL_DATABASE");
    if (const auto it = values.find("QM_MYSQL_PID"); it != values.end()) {
        const std::string& pid = it->second;
        // The pid is optional: text that does not start with a number leaves it 0.
        std::from_chars(pid.data(), pid.data() + pid.size(), s.pid);
    }
    return s;
}

std::vector<std::string> connectionLines(const ServerSettings& server) {
    return {"HostName=" + server.host, "Port=" + std::to_string(server.port),
            "Database=" + server.database, "User_Name=" + server.user,
            "Password=" + server.password};
}

}  // namespace qm::bench
