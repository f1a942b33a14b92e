/*
 * Forks and executes a program with its output sent to a file, then turns what wait4 returns into
 * a ChildRun. Arguments and descriptors are prepared before the fork, so the child has only to
 * redirect, exec or report why it could not. The parent takes its own resident memory just before
 * forking and stops the clock once the wait returns. Reading the tail of such an output file is a
 * separate step.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <stdexcept>

namespace qm::bench {

namespace {

// Closes the file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Close-on-exec keeps these descriptors out of the executed program; the duplicates dup2 makes on
// 0, 1 and 2 do not inherit the flag and stay open. The mode 0600 matters only when O_CREAT
// creates the file.
Descriptor openOrThrow(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    return Descriptor(fd);
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void execInChild(const std::vector<char*>& args, int input, int output) {
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(output, STDERR_FILENO) < 0)
        ::_exit(127);
    ::execv(args[0], args.data());
    // Taken before the first write, because a failing write would replace errno.
    const char* reason = std::strerror(errno);
    const char* head = "cannot execute ";
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, head, std::strlen(head));
    ignored = ::write(STDERR_FILENO, args[0], std::strlen(args[0]));
    ignored = ::write(STDERR_FILENO, ": ", 2);
    ignored = ::write(STDERR_FILENO, reason, std::strlen(reason));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    ::_exit(127);
}

// VmRSS of /proc/self/status; 0 when it cannot be read.
long ownRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // After the six characters of the label, strtol skips the blanks and stops at the unit:
        // "VmRSS:   5120 kB" gives 5120.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace

std::string ChildRun::ending() const {
    return signal != 0 ? "signal " + std::to_string(signal)
                       : "status " + std::to_string(exitStatus);
}

ChildRun runChild(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    // Everything the child needs is made before the fork.
    std::vector<std::string> texts = argv;
    // These pointers refer to the strings in texts, which must stay alive and unchanged until the
    // exec; execv needs the closing null pointer.
    std::vector<char*> args;
    for (std::string& text : texts)
        args.push_back(text.data());
    args.push_back(nullptr);
    const Descriptor input = openOrThrow("/dev/null", O_RDONLY);
    const Descriptor out = openOrThrow(output, O_WRONLY | O_CREAT | O_TRUNC);
    // Whatever sits in the stdio buffers would otherwise be written twice.
    std::fflush(nullptr);

    const long forkRssKb = ownRssKb();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0)
        execInChild(args, input.get(), out.get());

    int status = 0;
    rusage usage{};
    // A signal caught here can interrupt the wait without the child having ended, so EINTR waits
    // again.
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    }
    ChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.peakRssKb = usage.ru_maxrss;
    run.forkRssKb = forkRssKb;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

std::string lastLines(const std::filesystem::path& file, size_t lines) {
    std::ifstream in(file);
    std::deque<std::string> kept;
    std::string line;
    while (std::getline(in, line)) {
        kept.push_back(line);
        // Dropping the oldest line as soon as there is one too many bounds the memory by the lines
        // kept: with lines = 2, reading a, b, c leaves b and c.
        if (kept.size() > lines)
            kept.pop_front();
    }
    std::string text;
    for (const std::string& l : kept)
        text += l + "\n";
    return text;
}

}  // namespace qm::bench
