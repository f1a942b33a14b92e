// The program itself, measured: quillmere-batch run as a child process on a settings file
// the benchmark writes, the way a scheduler starts it. Its time covers everything a
// user waits for: starting, reading the source's dictionary, creating the tables, the
// rows and the indexes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/measurement.h"
#include "bench/server_settings.h"

namespace qm::bench {

// How existing tables are treated, as the settings file's processtable numbers them.
enum class ExistingTables { Overwrite = 0, Merge = 1 };

struct BatchSettings {
    std::filesystem::path source;  // a sample source; every table in it is converted
    ExistingTables existing = ExistingTables::Overwrite;
    // With several jobs, a table of at least this many rows is copied as several ranges;
    // none: the program's default.
    std::optional<int64_t> splitRows;
    // "Keep keys and constraints": a table the run creates gets its primary key (and the
    // source's other keys and checks) from the source's dictionary, the primary key in its
    // CREATE TABLE. Off: the line is left out, as in the files of a program before it.
    bool constraints = false;
};

// The settings file's lines: the MySQL server of `server` over TCP, the source as the
// Oracle service "sqlite:PATH", every table, indexes converted, names upper case, rows
// copied, no verification, utf8mb4, and constraints=1 when they are kept. The password
// goes in plain, which the reader takes.
std::vector<std::string> batchSettingsLines(const ServerSettings& server,
                                            const BatchSettings& settings);

// Writes the lines to `file` (CR LF, as the wizard writes it), readable by its owner only:
// it holds the password.
void writeBatchSettingsFile(const std::filesystem::path& file, const ServerSettings& server,
                            const BatchSettings& settings);

struct BatchMeasurement {
    // The program knows no --jobs option yet: nothing was measured.
    bool jobsRefused = false;
    Measurement run;     // rows as asked; cpu.client is the program's processor time
    long peakRssKb = 0;  // 0 when the benchmark's own memory at the fork hid it (forkRssKb)
    long forkRssKb = 0;
    std::string cut;  // the tables the run copied in ranges (tablesCut of its log)
};

// The tables a run log says were copied in ranges, with how many: "BENCH_A 2, BENCH 4" in
// the order of the log, "" when none was (or the log cannot be read).
std::string tablesCut(const std::filesystem::path& log);

// Writes `settingsFile` (writeBatchSettingsFile) and runs `program` on it, with "--jobs N"
// when `jobs` is not 1, timed from its start to its end. Its output goes next to the
// settings file with the extension ".out", as its log goes there with ".log", which is read
// for the tables cut into ranges.
// std::runtime_error with the end of its output when it fails.
BatchMeasurement measureBatch(const std::filesystem::path& program,
                              const std::filesystem::path& settingsFile,
                              const ServerSettings& server, const BatchSettings& settings, int jobs,
                              int64_t rows);

}  // namespace qm::bench
