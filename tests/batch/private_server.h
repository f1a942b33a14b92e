// A MariaDB server of a test suite's own (scripts/mysql-server.sh in a folder of its own), for
// tests that kill it: never the server the other tests share. ctest starts it once for the
// suite (a fixture); a test program run by hand starts it itself and stops it at the end.
// POSIX only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/driver.h"
#include "support/mysql_server.h"

namespace qm::test {

class PrivateServer {
public:
    PrivateServer(std::filesystem::path script, std::filesystem::path folder);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Makes sure the server runs: started when its folder holds none (and then stopped by
    // the destructor), started again when it does not answer. Nothing, or why it cannot run.
    std::optional<std::string> ensureRunning();

    const MySqlServerInfo& info() const { return *info_; }
    // A new session on `database` ("" for none).
    std::unique_ptr<db::TargetSession> connect(const std::string& database) const;

    // Kills mariadbd with SIGKILL and waits until it is gone; then `restart` starts it again
    // on the same data, port and socket (it recovers first). The script's output on failure.
    void kill();
    std::optional<std::string> restart();

private:
    // Runs the script with `action`; its output when it fails.
    std::optional<std::string> script(const std::string& action) const;
    std::optional<std::string> readInfo();
    bool answers() const;

    std::filesystem::path script_;
    std::filesystem::path folder_;
    std::optional<MySqlServerInfo> info_;
    bool owned_ = false;  // started here, so stopped here
};

}  // namespace qm::test
