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

// A signal sent to the child once its standard output holds `whenOutputHas`.
struct ChildSignal {
    int signal = 0;
    std::string whenOutputHas;
};

// Starts argv[0] with `argv` in `workDir` and exactly the variables of `env`, and waits for
// it (a child still running after two minutes is killed). Its output streams go through
// files in `scratch`. Throws std::runtime_error when the program cannot be started.
ChildResult runChild(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env,
                     const std::filesystem::path& workDir, const std::filesystem::path& scratch,
                     const ChildSignal& signal = {});

}  // namespace qm::test
