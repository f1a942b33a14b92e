// Runs a program as a separate process with an environment of the test's choosing, and
// collects its exit status and what it printed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qm::test {

struct ChildResult {
    int exitCode = -1;  // -1 when the program did not end by exiting
    std::string out;
    std::string err;
};

// A signal sent to the child once its standard output holds `whenOutputHas` (POSIX only:
// Windows has no signals to send to another program).
struct ChildSignal {
    int signal = 0;
    std::string whenOutputHas;
};

// Starts argv[0] with `argv` (UTF-8) in `workDir` and waits for it (a child still running
// after two minutes is killed). Its standard input is empty; its output streams go
// through files in `scratch`. Throws std::runtime_error when the program cannot be
// started.
//
// The child's environment: on Linux exactly the variables of `env`; on Windows the test's
// own environment with the variables of `env` set over it, as a Windows program cannot
// start without SystemRoot, PATH and the like.
ChildResult runChild(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env,
                     const std::filesystem::path& workDir, const std::filesystem::path& scratch,
                     const ChildSignal& signal = {});

#ifndef _WIN32
// Starts argv[0] with `argv` (POSIX) in `workDir` with exactly the variables of `env`, its
// standard input empty and its output streams written to `outFile` and `errFile`, and
// returns at once with its process id. Throws std::runtime_error when it cannot start.
int spawnChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::filesystem::path& workDir, const std::filesystem::path& outFile,
               const std::filesystem::path& errFile);
#endif

}  // namespace qm::test
