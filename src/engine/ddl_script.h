// The statements a run would send to MySQL, as a script, without sending them: what a
// definitions-only run of the same settings makes, in its order.
//
// For every planned table: with Overwrite a DROP TABLE IF EXISTS; the CREATE TABLE (with
// its keys and constraints when they are kept) where the run would create the table; its
// indexes; the keys and constraints made after the rows. Then the foreign keys. What is
// not carried is a comment beside its table. A table that Merge or Skip would leave as it
// is (it is in MySQL now) gets a comment only. `mariadb < script.sql` then makes the tables
// a definitions-only run makes.
#pragma once

#include <string>
#include <vector>

#include "engine/run_plan.h"
#include "engine/table_steps.h"

namespace qm::engine {

// The script's lines (statements end with ";"). Reads the source's dictionary and asks
// MySQL which tables exist; writes nothing. qm::Error when a dictionary cannot be read.
std::vector<std::string> ddlScript(const RunPlan& plan, TableWorkspace& window);

}  // namespace qm::engine
