// How a run survives its failures, as its settings file asks: the journal it keeps in the
// target database to be taken up where it stopped (resume=1), and the refused rows it sets
// aside in reject files (max_rejects=N).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::engine {

struct ConversionSettings;

struct RecoveryPlan {
    // The journal's name for the run (run_journal.h); "" for a run of no settings file,
    // which keeps no journal.
    std::string runKey;
    // The run keeps a journal, and takes up an unfinished run of the same file.
    bool resume = false;
    // What decides what the target holds, "key=value": a resumed run must have the same.
    std::vector<std::string> settings;
    // Refused rows set aside a table, at most; 0: the first one fails its table.
    long long mostRejects = 0;
    // A table's set-aside rows go to `rejectFolder/rejectStem.TABLE.rejects`.
    std::filesystem::path rejectFolder;
    std::string rejectStem;
};

// The recovery a run of `settingsFile` with these settings asks for.
RecoveryPlan recoveryPlanOf(const ConversionSettings& settings,
                            const std::filesystem::path& settingsFile);

// The settings that decide what the target holds: the servers, the tables, how existing
// tables are treated, names, indexes, keys, the character set and the table options; not
// how the run goes (jobs, split size, verification, resume, the reject limit) nor the
// passwords.
std::vector<std::string> journalSettings(const ConversionSettings& settings);

// What changed from `before` to `now`, named key by key ("processtable: 0 -> 1"), or
// nothing when they are the same.
std::optional<std::string> settingsChange(const std::vector<std::string>& before,
                                          const std::vector<std::string>& now);

// The reject file of a table: its MySQL name with any character but letters, digits and
// _ $ # - written as %XX, so that every table gets a file of its own and no name leaves the
// folder.
std::filesystem::path rejectFilePath(const RecoveryPlan& plan, const std::string& mySqlName);

}  // namespace qm::engine
