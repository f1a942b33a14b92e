/*
 * Starts a child process and follows it through waitpid, while its output gathers in two files. A
 * child can be reaped only once, so running, wait and the destructor share ended_, and after it is
 * set the process id is not used again. The exit code is filled in when the child is reaped, and
 * stays empty if a signal ended it.
 */
#include "killable_program.h"

#include "support/child_process.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace qm::test {

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

KillableProgram::KillableProgram(const std::vector<std::string>& argv,
                                 const std::map<std::string, std::string>& env,
                                 const std::filesystem::path& workDir,
                                 std::filesystem::path outFile, std::filesystem::path errFile)
    : outFile_(std::move(outFile)), errFile_(std::move(errFile)) {
    // The members are passed here because the parameters have already been moved from.
    pid_ = spawnChild(argv, env, workDir, outFile_, errFile_);
}

KillableProgram::~KillableProgram() {
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        // A signal arriving in this process can interrupt the blocking wait with EINTR; without
        // the repeat the killed child could stay a zombie.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void KillableProgram::reaped(int status) {
    ended_ = true;
    if (WIFEXITED(status))
        exitCode_ = WEXITSTATUS(status);
}

bool KillableProgram::running() {
    if (ended_)
        return false;
    int status = 0;
    // With WNOHANG a child that still runs gives 0, which leaves ended_ false. An interrupted call
    // counts as still running too, and the next call asks again.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_)
        reaped(status);
    else if (done < 0 && errno != EINTR)
        throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    return !ended_;
}

void KillableProgram::kill(int signal) {
    // Once reaped, the number may belong to another process. Until then even a dead child keeps
    // it, so the signal cannot reach a stranger.
    if (!ended_)
        ::kill(pid_, signal);
}

std::optional<int> KillableProgram::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut_ = true;
            ::kill(pid_, SIGKILL);
            // The child may have exited by itself just before the SIGKILL, so the status is taken
            // from waitpid: timedOut_ can be true while an exit code is returned.
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            reaped(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exitCode_;
}

std::string KillableProgram::out() const {
    // Read anew at each call, so a test can look at what has been written so far while the program
    // runs.
    return readAll(outFile_);
}

std::string KillableProgram::err() const {
    return readAll(errFile_);
}

}  // namespace qm::test
