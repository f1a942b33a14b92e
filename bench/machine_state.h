// What else the machine was doing: on a shared machine the figures mean little without it.
#pragma once

#include <string>

namespace qm::bench {

// The one-minute load average, as /proc/loadavg gives it ("?" when unreadable).
std::string loadAverage();

// The processors this process may run on, as nproc counts them.
unsigned usableProcessors();

}  // namespace qm::bench
