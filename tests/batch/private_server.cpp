/*
 * Runs a database server of the tests' own through a shell script with the actions start, stop and
 * restart. The script's server.env in the given folder links the steps: its presence decides
 * whether a start is needed, readInfo takes the connection data from it, and kill takes the
 * process id. ensureRunning has to succeed before connect or answers is used, since both rely on
 * info_. Methods that can fail this way return the reason as text, or nothing on success.
 */
#include "private_server.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "db/mysql/mysql_connect.h"
#include "platform/error.h"
#include "support/child_process.h"
#include "support/driver_options.h"
#include "support/test_env.h"

namespace qm::test {

namespace {

// The state letter of a process ('Z' a zombie), or nothing when there is no such process.
std::optional<char> processState(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The program name stands in parentheses and may itself hold spaces or ")", so the last ")" is
    // sought. In "42 (my) x) S 1" that is index 9, and the state is at index 11.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return std::nullopt;
    return stat[close + 2];
}

}  // namespace

PrivateServer::PrivateServer(std::filesystem::path script, std::filesystem::path folder)
    : script_(std::move(script)), folder_(std::move(folder)) {}

PrivateServer::~PrivateServer() {
    // A server whose server.env was already there was not started by this object and is left
    // running.
    if (owned_)
        script("stop");
}

std::optional<std::string> PrivateServer::script(const std::string& action) const {
    std::map<std::string, std::string> env = {{"LANG", "C"}};
    for (const char* inherited : {"PATH", "HOME", "QM_MYSQL_SERVER_OPTIONS"}) {
        if (const char* v = std::getenv(inherited))
            env[inherited] = v;
    }
    const std::filesystem::path parent = folder_.parent_path();
    // The script runs with this folder as its working directory, so it has to exist first.
    std::filesystem::create_directories(parent);
    const ScratchDir scratch;  // the script's output
    try {
        const ChildResult r = runChild({"/bin/bash", script_.string(), action, folder_.string()},
                                       env, parent, scratch.path());
        if (r.exitCode == 0)
            return std::nullopt;
        return script_.string() + " " + action + " failed (" + std::to_string(r.exitCode) +
               "): " + r.err + r.out;
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::optional<std::string> PrivateServer::readInfo() {
    std::string whyNot;
    const std::string file = (folder_ / "server.env").string();
    info_ = readMySqlServerInfo(whyNot, file.c_str());
    // On failure info_ is left empty, and connect must not be called then.
    if (!info_)
        return whyNot;
    return std::nullopt;
}

bool PrivateServer::answers() const {
    try {
        // No database is named, so the check does not depend on one having been created.
        connect("")->query("select 1");
        return true;
    } catch (const Error&) {
        return false;
    }
}

std::optional<std::string> PrivateServer::ensureRunning() {
    if (!std::filesystem::exists(folder_ / "server.env")) {
        if (std::optional<std::string> failed = script("start")) {
            script("stop");  // what the failed start left
            return failed;
        }
        owned_ = true;
    }
    if (std::optional<std::string> failed = readInfo())
        return failed;
    // server.env may outlast its server, for instance after kill, so the file alone does not prove
    // that anything is listening.
    if (answers())
        return std::nullopt;
    return restart();
}

std::unique_ptr<db::TargetSession> PrivateServer::connect(const std::string& database) const {
    const std::vector<std::string> params = {"Database=" + database, "User_Name=" + info_->user,
                                             "Password=" + info_->password, "Port=" + info_->port,
                                             "HostName=" + info_->host};
    return db::mysql::connect({params, driverOptions()});
}

void PrivateServer::kill() {
    // The server's process, as start or the last restart wrote it; only a mariadbd is killed
    // (not another program that got its number since).
    std::string pid;
    std::ifstream in(folder_ / "server.env");
    for (std::string line; std::getline(in, line);) {
        // The prefix is 13 characters long, so substr(13) leaves the number alone.
        if (line.starts_with("QM_MYSQL_PID="))
            pid = line.substr(13);
    }
    std::string name;
    std::ifstream("/proc/" + pid + "/comm") >> name;
    if (pid.empty() || (name != "mariadbd" && name != "mysqld"))
        return;
    ::kill(std::stoi(pid), SIGKILL);
    // SIGKILL takes effect after the call returns, so the end is awaited for about 10 s at most
    // (1000 times 10 ms). A zombie counts as ended: it runs no more code, and only its parent can
    // remove it.
    for (int i = 0; i < 1000; ++i) {
        const std::optional<char> state = processState(pid);
        if (!state || *state == 'Z')
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<std::string> PrivateServer::restart() {
    if (std::optional<std::string> failed = script("restart"))
        return failed;
    // The restart may have written new connection data, so info_ is read again before the next
    // connect.
    return readInfo();
}

}  // namespace qm::test
