// The earlier run that a run with resume=1 takes up: its journal, read and checked before
// the run touches anything.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "db/driver.h"
#include "engine/resume/run_journal.h"

namespace qm::engine {

struct RecoveryPlan;

// The journal of the unfinished run of the recovery's settings file; null when there is none
// (the run starts afresh). qm::Error, naming what changed, when the settings are no longer
// those the journal was written with, or when a table the journal describes was dropped or
// holds another number of rows than the journal says (it was changed behind it).
std::shared_ptr<const JournalRun> earlierRun(const RecoveryPlan& recovery, db::Session& mysql);

// The rows of a MySQL table; nothing when it is not there.
std::optional<long long> targetRows(db::Session& mysql, const std::string& mySqlName);

// The names of the indexes and constraints the MySQL table has: a resumed step makes only
// those that are missing.
std::set<std::string> presentKeyNames(db::Session& mysql, const std::string& mySqlName);

}  // namespace qm::engine
