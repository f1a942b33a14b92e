// What a conversion run does, decided before it starts: the tables in the order they were
// listed with the MySQL name each gets, and the settings every table's steps follow.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resume/recovery_plan.h"
#include "engine/resume/run_journal.h"
#include "engine/table_steps.h"

namespace qm::engine {

struct PlannedTable {
    std::string oracleName;
    std::string mySqlName;
    // Set when another table of the run takes the same MySQL name first: the log line
    // that refuses this one.
    std::optional<std::string> refusal = std::nullopt;
};

struct RunPlan {
    static constexpr int kMostJobs = 64;
    static constexpr long long kDefaultSplitRows = 200000;

    std::vector<PlannedTable> tables;
    // Listed for the run but not in the source: each is reported as failed.
    std::vector<std::string> missing;
    TableSettings table;
    // Nothing is changed: the tables that are in MySQL are compared with their source.
    bool verifyOnly = false;
    // Tables at once, each on connections of its own (1: one after the other on the run's
    // own connections).
    int jobs = 1;
    // With several jobs, a table of at least this many rows is copied in ranges at once.
    long long splitRows = kDefaultSplitRows;
    // The table options were checked against the source already (checkShaping); else the
    // run checks them before its first table.
    bool shapingChecked = false;
    // The journal and the reject files (resume=1, max_rejects=N); and the earlier run a
    // resumed run takes up, once read and checked (null: none, or not read yet).
    RecoveryPlan recovery;
    std::shared_ptr<const JournalRun> earlier = nullptr;
    bool resumeChecked = false;
};

// The planned tables of `oracleNames`, in their order. Each MySQL name is written by one
// source table only: with upper-case names, EMP and emp would otherwise both become EMP
// and the second would replace the first. Names are compared without letter case: servers
// on Windows and macOS fold it. A table in `renamed` (Oracle name -> MySQL name) takes its
// new name exactly, before that check.
std::vector<PlannedTable> planTables(const std::vector<std::string>& oracleNames, bool upperCase,
                                     const std::map<std::string, std::string>& renamed = {});

// "1 table was", "3 tables were".
std::string tablesText(size_t n);

}  // namespace qm::engine
