// Everything a conversion is told: how to reach both servers, how to convert, and which
// tables. The window's controls, the per-user store and the settings file all hold these
// values; setting_keys.h says under which key each is kept.
#pragma once

#include <string>
#include <vector>

#include "engine/run_plan.h"
#include "engine/settings/copy_options.h"

namespace qm::engine {

struct OracleLogin {
    std::string service;
    std::string user;
    std::string password;  // plain here; protected wherever it is stored
    // Read from a settings file whose protected password does not open for this user:
    // `password` is empty, and connecting says why instead of trying.
    bool passwordUnreadable = false;

    bool operator==(const OracleLogin&) const = default;
};

struct MySqlLogin {
    int accessMode = 0;  // entry of the access mode choice: 0 local, 1 remote, -1 none
    std::string host;    // used when remote
    std::string port = "3306";
    std::string database;
    std::string user;
    std::string password;
    bool passwordUnreadable = false;
    std::string charset = "Default";  // an entry of characterSetEntries(), or another name

    bool operator==(const MySqlLogin&) const = default;
};

struct ConversionSettings {
    OracleLogin oracle;
    MySqlLogin mysql;
    // Entry of the existing-table choice: 0 Overwrite, 1 Merge, 2 Skip, -1 none (Merge).
    int existingTables = 0;
    bool definitionsOnly = false;
    bool upperCase = true;
    bool skipIndexes = false;
    bool verify = false;
    // Created tables get their keys, NOT NULL, defaults, checks, identity, comments and
    // foreign keys. A settings file without the key converts as before it existed.
    bool keepConstraints = false;
    std::string jobs = "1";  // as typed; checked when a run or a settings file needs it
    long long splitRows = RunPlan::kDefaultSplitRows;
    // The run keeps a journal in the target database and takes up an unfinished run of
    // the same settings file where it stopped (run_journal.h).
    bool resume = false;
    // Rows MySQL refuses (or that would not fit) set aside in a reject file, up to this
    // many a table; 0: the first refused row fails its table.
    long long maxRejects = 0;
    // The table choice of a settings file: every table, or the listed ones in their order.
    bool allTables = true;
    std::vector<std::string> tables;
    // The table options (copy_options.h), as they were given.
    std::vector<OptionLine> copyOptions;

    bool operator==(const ConversionSettings&) const = default;
};

// The character sets offered for new tables, "Default" (the server's own) first. Stored
// choices are indexes into this list: entries are only ever appended.
const std::vector<std::string>& characterSetEntries();
// The entry's place in characterSetEntries(), -1 when it is none of them.
int characterSetIndex(const std::string& name);

// The run's jobs from their text; qm::Error when it is no whole number from 1 to
// RunPlan::kMostJobs.
int parallelJobs(const std::string& jobs);

// The existing-table mode of an entry of the choice.
ExistingTable existingTableMode(int entry);

// The run the settings ask for over `tables` (in the order listed); `missing` were listed
// but are not in the source. qm::Error when the jobs are no number a run can take, or a
// table option cannot be read.
RunPlan runPlanOf(const ConversionSettings& settings, const std::vector<std::string>& tables,
                  std::vector<std::string> missing, bool verifyOnly);

// The settings the steps of every table follow. The character set is the chosen entry's
// name, or "" for the server's default (the first entry, none, or a name not offered).
TableSettings tableSettings(const ConversionSettings& settings);

}  // namespace qm::engine
