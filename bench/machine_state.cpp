/*
 * Reads the load from the proc file system and counts processors by this process's affinity mask,
 * falling back to the hardware count when the mask cannot be read.
 */
#include "bench/machine_state.h"

#include <sched.h>

#include <fstream>
#include <thread>

namespace qm::bench {

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string first;
    in >> first;
    return first.empty() ? "?" : first;
}

unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

}  // namespace qm::bench
