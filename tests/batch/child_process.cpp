/*
 * Starts a program with posix_spawn, waits for it and hands back its exit code and output. The
 * child's streams go to two files rather than pipes, so a child that prints a lot cannot block on
 * a full pipe. The parent can also reread the output file while the child runs, which is how it
 * finds the moment to send a signal.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace qm::test {

namespace {

// Gives an empty string when the file cannot be opened.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file actions of one spawn, released whatever happens.
class FileActions {
public:
    // Init and destroy have to come in pairs. Copying is deleted because two destructors would
    // otherwise release the same actions.
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env,
                     const std::filesystem::path& workDir, const std::filesystem::path& scratch,
                     const ChildSignal& signal) {
    // The names are fixed, so children running at the same time need separate scratch folders.
    const std::filesystem::path outFile = scratch / "child.out";
    const std::filesystem::path errFile = scratch / "child.err";

    // Actions run in the order they are added. The output files are opened before the change of
    // folder, so a relative scratch path still counts from the parent's folder.
    FileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), 1, outFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(actions.get(), 2, errFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addchdir_np(actions.get(), workDir.c_str());

    // envp will point into these strings, so the vector must be complete before the pointers are
    // taken and must outlive the spawn.
    std::vector<std::string> envText;
    for (const auto& [name, value] : env)
        envText.push_back(name + "=" + value);
    std::vector<char*> argp;
    for (const std::string& a : argv)
        argp.push_back(const_cast<char*>(a.c_str()));
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno. It does not
    // search PATH, and an empty argv throws from at(0).
    const int rc =
        ::posix_spawn(&pid, argv.at(0).c_str(), actions.get(), nullptr, argp.data(), envp.data());
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    int status = 0;
    bool signalled = signal.signal == 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (true) {
        // While a signal is still to be sent the loop polls; afterwards waitpid blocks until the
        // child ends.
        const pid_t done = ::waitpid(pid, &status, signalled ? 0 : WNOHANG);
        if (done == pid)
            break;
        // An interrupted wait is simply tried again.
        if (done < 0 && errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        if (done == 0) {
            if (readAll(outFile).find(signal.whenOutputHas) != std::string::npos) {
                ::kill(pid, signal.signal);
                signalled = true;
            } else if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                signalled = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    ChildResult result;
    // WEXITSTATUS has a meaning only after a normal exit. A child that catches the signal and
    // exits by itself still reports its own code.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readAll(outFile);
    result.err = readAll(errFile);
    return result;
}

}  // namespace qm::test
