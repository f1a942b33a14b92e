// Another program run as a child process and measured from outside: the time from its
// start to its end, and what the kernel counted for it when it ended (wait4): its peak
// resident memory and its processor time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm::bench {

struct ChildRun {
    int exitStatus = -1;  // -1 when a signal ended it
    int signal = 0;       // the signal that ended it, else 0
    double seconds = 0;   // from fork to its end
    long peakRssKb = 0;
    // This process's resident memory when it forked: until the child execs, the kernel
    // counts those pages as the child's, so a peak no higher than this is not the child's.
    long forkRssKb = 0;
    double cpuSeconds = 0;  // user and system time

    bool succeeded() const { return exitStatus == 0; }
    // "status 1", "signal 9".
    std::string ending() const;
};

// Runs the program `argv[0]` (a path) with the arguments that follow, standard input from
// /dev/null and standard output and error into `output` (replaced), and waits for it. A
// program that cannot be executed ends with status 127 and says why in `output`.
// std::runtime_error when the child cannot be started at all.
ChildRun runChild(const std::vector<std::string>& argv, const std::filesystem::path& output);

// The last `lines` lines of a text file ("" when it cannot be read), to show with a failure.
std::string lastLines(const std::filesystem::path& file, size_t lines);

}  // namespace qm::bench
