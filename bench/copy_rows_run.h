// The engine's row transfer, measured in a process of its own.
//
// CopyRows runs in a child process so that the peak resident memory the kernel reports for
// that process (ru_maxrss) belongs to the transfer alone and not to the benchmark's other
// work (writing the TSV file, the checks). The child opens both connections the way the
// wizard does, then times the one CopyRows call.
#pragma once

#include <filesystem>
#include <string>

#include "bench/measurement.h"
#include "bench/server_settings.h"

namespace qm::bench {

struct CopyRowsMeasurement {
    Measurement run;
    long startRssKb = 0;  // resident memory when the transfer began, connections open
    long peakRssKb = 0;   // the child's peak resident memory
};

// Copies the source table `sourceTable` into the existing, empty MySQL table `table`. Throws
// std::runtime_error with the engine's message when the transfer fails or reports other
// than `expectedRows` rows.
CopyRowsMeasurement measureCopyRows(const std::filesystem::path& source,
                                    const std::string& sourceTable, const ServerSettings& server,
                                    const std::string& table, int64_t expectedRows);

// Verifies the copied table `table` against `sourceTable`, in a process of its own as the
// copy. Throws std::runtime_error when the verification finds a difference or fails.
CopyRowsMeasurement measureVerify(const std::filesystem::path& source,
                                  const std::string& sourceTable, const ServerSettings& server,
                                  const std::string& table, int64_t expectedRows);

}  // namespace qm::bench
