// The foreign keys of a run that keeps keys and constraints.
//
// They are planned before the first table is created: a key between two tables of the run
// is carried, one to a table outside it is named as not carried, and where the type table
// maps the two ends of a key apart (Oracle's NUMBER child of a NUMBER(1) parent) both ends
// get the one type that holds every value of either, so that MySQL takes the key and no
// row is refused; the tables are then created with those types.
//
// They are made after every table's rows, as the run's last step, so that cycles and
// self-references load in any order. Each key is first checked against the rows: a child
// row whose key has no parent row fails that key, naming it and the orphan's values, and
// the rows stay. A key the rows keep is then added without the server checking every row
// again (its check would copy the whole child table).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/driver.h"
#include "engine/run_log.h"
#include "engine/schema/source_constraints.h"
#include "engine/schema/table_definition.h"

namespace qm::engine {

struct ForeignKey {
    std::string name;
    std::string childTable;  // Oracle names
    std::string parentTable;
    std::string childMySql;  // MySQL names
    std::string parentMySql;
    std::vector<std::string> childColumns;
    std::vector<std::string> parentColumns;
    std::string deleteRule;  // CASCADE, SET NULL, NO ACTION
    // The columns' MySQL names (the table options may rename them), set by the plan.
    std::vector<std::string> childMySqlColumns = {};
    std::vector<std::string> parentMySqlColumns = {};
};

struct ForeignKeyPlan {
    std::vector<ForeignKey> keys;
    // Log lines of the tables, by Oracle name: keys not carried, columns whose type changed.
    std::map<std::string, std::vector<std::string>> notes;
    // The changed column types, by table and column (Oracle names).
    std::map<std::string, std::map<std::string, std::string>> typeOverrides;
};

// The tables of the run that it may create: Oracle name, MySQL name.
struct RunTable {
    std::string oracleName;
    std::string mySqlName;
};

using ColumnsOf = std::function<std::vector<SourceColumn>(const std::string& oracleTable)>;

ForeignKeyPlan planForeignKeys(const SourceConstraints& schema, const std::vector<RunTable>& tables,
                               const ColumnsOf& columnsOf);

// The statement that adds the key.
std::string foreignKeyStatement(const ForeignKey& fk);

// The keys of the plan to make: those whose child table the run created and whose two
// tables hold all their rows; the log names the others that the run created.
std::vector<const ForeignKey*> keysToMake(const ForeignKeyPlan& plan,
                                          const std::set<std::string>& created,
                                          const std::set<std::string>& complete, RunLog& log);

// Makes the keys whose child table the run created and whose two tables hold all their
// rows (`created`, `complete`: Oracle names). Returns the child tables of the keys that failed,
// each with its first failure's message. `stopping` is asked before each key (and lets the
// window handle its events): once it says so, the keys left are not made and their tables
// fail with "Operation aborted". `madeMeanwhile`, when given, is asked about a key whose
// statement failed: true when the key is there all the same (a resumed run's, made by the
// statement of its killed earlier run that the server still finished), which counts as made.
std::map<std::string, std::string> createForeignKeys(
    const ForeignKeyPlan& plan, const std::set<std::string>& created,
    const std::set<std::string>& complete, db::Session& mysql, RunLog& log,
    const std::function<bool()>& stopping,
    const std::function<bool(const ForeignKey&)>& madeMeanwhile = {});

}  // namespace qm::engine
