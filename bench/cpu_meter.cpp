/*
 * Measures processor time as the difference between two readings: the constructor takes the first,
 * and elapsed() takes the second without moving the start, so it may be called repeatedly. The
 * client side comes from getrusage, the server side from the proc file system. A server reading of
 * -1 means unknown and is never used in a subtraction.
 */
#include "bench/cpu_meter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qm::bench {

namespace {

double ownSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// User plus system time of another process, from /proc/PID/stat; -1 when unreadable.
double processSeconds(pid_t pid) {
    if (pid <= 0)
        return -1;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return -1;
    // The command name may hold blanks; the fields after it are counted from its ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string skip;
    // The text after ')' begins at field 3, so skipping fields 3 to 13 leaves the stream at 14 and
    // 15, the user and system ticks.
    for (int field = 3; field < 14; ++field)
        fields >> skip;
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system))
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

CpuMeter::CpuMeter(pid_t serverPid)
    : serverPid_(serverPid), clientStart_(ownSeconds()), serverStart_(processSeconds(serverPid)) {}

CpuSeconds CpuMeter::elapsed() const {
    CpuSeconds s;
    s.client = ownSeconds() - clientStart_;
    const double serverNow = processSeconds(serverPid_);
    // Both readings must exist; otherwise the server's figure keeps its default of -1.
    if (serverStart_ >= 0 && serverNow >= 0)
        s.server = serverNow - serverStart_;
    return s;
}

}  // namespace qm::bench
