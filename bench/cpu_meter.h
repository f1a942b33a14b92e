// Processor time spent during one measurement, on each side of the connection: by this
// process (the client) and by the server process. Together with the elapsed time they
// tell where a method's time goes: client work, server work, or waiting on each other.
#pragma once

#include <sys/types.h>

namespace qm::bench {

struct CpuSeconds {
    double client = 0;
    double server = -1;  // -1: the server's process could not be read
};

class CpuMeter {
public:
    // `serverPid` 0: the server's time is not measured.
    explicit CpuMeter(pid_t serverPid);
    CpuSeconds elapsed() const;

private:
    pid_t serverPid_;
    double clientStart_;
    double serverStart_;
};

}  // namespace qm::bench
