// Tests that need MySQL derive their fixture from `MySqlServer`: each test gets a fresh
// empty database on the throwaway server that scripts/mysql-server.sh started (found
// through the file named by QM_MYSQL_ENV_FILE), created before the test and dropped
// after it, so tests never see each other's tables.
//
// Without a server the test is skipped with the reason, except when CI is "true": there a
// missing server is a failure. A fixture that overrides SetUp() calls MySqlServer::SetUp()
// first and returns when IsSkipped() or HasFatalFailure().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"

namespace qm::test {

struct MySqlServerInfo {
    std::string host;
    std::string port;
    std::string socket;
    std::string user;
    std::string password;
    std::string database;
    std::string tlsCa;       // a TLS server's CA file
    std::string tlsOtherCa;  // a CA that did not sign its certificate
};

// Reads the server's settings file (`path`, or by default the one QM_MYSQL_ENV_FILE
// names); nothing (and why in `whyNot`) when there is none.
std::optional<MySqlServerInfo> readMySqlServerInfo(std::string& whyNot, const char* path = nullptr);

// True when CI is "true": a missing server is then a failure, not a reason to skip.
bool onCi();

class MySqlServer : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const MySqlServerInfo& server() const { return *info_; }
    // This test's own database.
    const std::string& database() const { return database_; }
    // Connection lines as the wizard gives them, for this test's database.
    std::vector<std::string> params() const { return paramsFor(database_); }
    std::vector<std::string> paramsFor(const std::string& database) const;
    // An open session on this test's database.
    db::TargetSession& session();

private:
    std::optional<MySqlServerInfo> info_;
    std::string database_;
    std::unique_ptr<db::TargetSession> admin_;
    std::unique_ptr<db::TargetSession> session_;
};

}  // namespace qm::test
