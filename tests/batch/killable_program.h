// A program started by a test that goes on running while the test watches it, until the test
// kills it or it ends (POSIX only). Its standard input is empty; its output streams go to
// files. A program still running when the object goes away is killed and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm::test {

class KillableProgram {
public:
    // Starts argv[0] with `argv` in `workDir`, with exactly the variables of `env`; its
    // output goes to `outFile` and `errFile`. Throws std::runtime_error when it cannot start.
    KillableProgram(const std::vector<std::string>& argv,
                    const std::map<std::string, std::string>& env,
                    const std::filesystem::path& workDir, std::filesystem::path outFile,
                    std::filesystem::path errFile);
    ~KillableProgram();
    KillableProgram(const KillableProgram&) = delete;
    KillableProgram& operator=(const KillableProgram&) = delete;

    // True while it runs (its end, once seen, is kept).
    bool running();
    void kill(int signal);
    // Waits for its end, at most `limit`; then kills it with SIGKILL (`timedOut()`). Its
    // exit status, or nothing when it did not end by exiting (a signal ended it).
    std::optional<int> wait(std::chrono::milliseconds limit);
    bool timedOut() const { return timedOut_; }

    std::string out() const;
    std::string err() const;

private:
    void reaped(int status);

    pid_t pid_ = -1;
    bool ended_ = false;
    bool timedOut_ = false;
    std::optional<int> exitCode_;
    std::filesystem::path outFile_;
    std::filesystem::path errFile_;
};

}  // namespace qm::test
