/*
 * Finds the MySQL test server through a settings file of NAME=value lines and gives each test a
 * database of its own. SetUp reads the file, opens the admin session and creates the database;
 * session() connects to it on first use; TearDown closes that session, drops the database and
 * closes the admin session last.
 */
#include "support/mysql_server.h"

#include <fstream>
#include <map>
#include <random>

#include "db/mysql/mysql_connect.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "support/driver_options.h"

namespace qm::test {

namespace {

// Strips one pair of matching quotes: 'a b' becomes a b, while a lone quote or a mismatched pair
// stays as it is.
std::string unquoted(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::string freshDatabaseName() {
    // Two draws fill a 64-bit seed, so that concurrent runs on one server are unlikely to choose
    // the same name. The result is qmt_ and 16 hex digits, which needs no escaping between
    // backticks.
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "qmt_";
    for (int i = 0; i < 16; ++i)
        name.push_back(kHex[gen() % 16]);
    return name;
}

}  // namespace

bool onCi() {
    return platform::environmentValue("CI") == "true";
}

std::optional<MySqlServerInfo> readMySqlServerInfo(std::string& whyNot, const char* named) {
    const std::optional<std::string> setting =
        named != nullptr ? std::optional<std::string>(named)
                         : platform::environmentValue("QM_MYSQL_ENV_FILE");
    const char* path = setting ? setting->c_str() : nullptr;
    // An empty setting is treated like an unset one.
    if (path == nullptr || *path == '\0') {
        whyNot =
            "QM_MYSQL_ENV_FILE is not set (run the tests through ctest, which starts the "
            "server with scripts/mysql-server.sh)";
        return std::nullopt;
    }
    std::ifstream in(platform::pathFromUtf8(path));
    if (!in) {
        whyNot = std::string("no MySQL test server: ") + path +
                 " does not exist (scripts/mysql-server.sh start did not run or failed)";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        // A CR left by CRLF line ends would become part of the value and hide its closing quote
        // from unquoted.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first = separates, so a password may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line.starts_with('#'))
            continue;
        values[line.substr(0, eq)] = unquoted(line.substr(eq + 1));
    }
    // operator[] yields "" for a name the file lacks; only host, port and user are then required.
    MySqlServerInfo info{values["QM_MYSQL_HOST"],     values["QM_MYSQL_PORT"],
                         values["QM_MYSQL_SOCKET"],   values["QM_MYSQL_USER"],
                         values["QM_MYSQL_PASSWORD"], values["QM_MYSQL_DATABASE"],
                         values["QM_MYSQL_TLS_CA"],   values["QM_MYSQL_TLS_OTHER_CA"]};
    if (info.host.empty() || info.port.empty() || info.user.empty()) {
        whyNot = std::string(path) + " lacks QM_MYSQL_HOST, QM_MYSQL_PORT or QM_MYSQL_USER";
        return std::nullopt;
    }
    return info;
}

std::vector<std::string> MySqlServer::paramsFor(const std::string& database) const {
    return {"Database=" + database, "User_Name=" + info_->user, "Password=" + info_->password,
            "Port=" + info_->port, "HostName=" + info_->host};
}

void MySqlServer::SetUp() {
    std::string whyNot;
    info_ = readMySqlServerInfo(whyNot);
    if (!info_) {
        if (onCi()) {
            // FAIL and GTEST_SKIP both return from SetUp; TearDown still runs and copes with the
            // missing admin session.
            FAIL() << "MySQL test server missing under CI: " << whyNot;
        }
        GTEST_SKIP() << whyNot;
    }
    try {
        // The database name is empty because the test's own database does not exist yet.
        admin_ = db::mysql::connect({paramsFor(""), driverOptions()});
        // A test that leaves a transaction open fails in seconds instead of hanging here.
        admin_->execute("SET SESSION lock_wait_timeout = 20");
        const std::string name = freshDatabaseName();
        admin_->execute("CREATE DATABASE `" + name + "` CHARACTER SET utf8mb4");
        // Set only once CREATE DATABASE has succeeded, so TearDown never drops a database this
        // test did not create.
        database_ = name;
    } catch (const Error& e) {
        FAIL() << "cannot prepare a test database on the MySQL test server: " << e.what();
    }
}

void MySqlServer::TearDown() {
    // The test's session must go first: a transaction left open in it would hold locks that make
    // DROP DATABASE wait.
    session_.reset();
    if (admin_ && !database_.empty()) {
        try {
            admin_->execute("DROP DATABASE `" + database_ + "`");
        } catch (const Error& e) {
            ADD_FAILURE() << "cannot drop test database " << database_ << ": " << e.what();
        }
    }
    admin_.reset();
}

db::TargetSession& MySqlServer::session() {
    if (!session_)
        session_ = db::mysql::connect({params(), driverOptions()});
    return *session_;
}

}  // namespace qm::test
