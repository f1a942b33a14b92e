// The two ends of a run that keeps keys and constraints: what it reads before its first
// table (the source's dictionary of them, the foreign keys' plan, what the server takes),
// and the foreign keys it makes after its last.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/run_observer.h"
#include "engine/run_outcome.h"
#include "engine/run_plan.h"
#include "engine/table_steps.h"

namespace qm::engine {

// Read on the run's own connections; qm::Error when the dictionary cannot be read.
// `charset`: the one new tables get ("" for the database's default); `shaping`: the table
// options, whose columns, names and types the foreign keys follow (nullptr for none).
std::shared_ptr<const KeptConstraints> readKeptConstraints(const std::vector<PlannedTable>& tables,
                                                           const std::string& charset,
                                                           const CopyShaping* shaping,
                                                           TableWorkspace& window);

// The foreign keys, once every table's rows are in (see createForeignKeys); a key that
// fails fails its child table in `outcome`. A Stop or a request to end leaves the rest.
// `resumed`: a key whose statement fails but that is there all the same counts as made.
void createKeptForeignKeys(const KeptConstraints& kept, const std::set<std::string>& created,
                           const std::set<std::string>& complete, TableWorkspace& window,
                           RunObserver& observer, RunOutcome& outcome, bool resumed = false);

}  // namespace qm::engine
