// What one method achieved: how many rows (and bytes of values) it wrote and how long that
// took.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>

#include "bench/cpu_meter.h"

namespace qm::bench {

struct Measurement {
    int64_t rows = 0;
    int64_t bytes = 0;  // the values' bytes, as the source holds them
    double seconds = 0;
    CpuSeconds cpu;

    double rowsPerSecond() const { return seconds > 0 ? static_cast<double>(rows) / seconds : 0; }
    // In MB (10^6 bytes) per second.
    double megabytesPerSecond() const {
        return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
    }
};

// Times `work` on the steady clock.
template <typename Work>
double secondsFor(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `work` into `m`, with the processor time of this process and of the server.
template <typename Work>
void measureInto(Measurement& m, pid_t serverPid, Work&& work) {
    const CpuMeter cpu(serverPid);
    m.seconds = secondsFor(work);
    m.cpu = cpu.elapsed();
}

}  // namespace qm::bench
