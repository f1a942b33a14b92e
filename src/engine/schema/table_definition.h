// The CREATE TABLE statement of a table the run creates, and, when the run keeps keys and
// constraints, what goes with it.
//
// Without them the statement has the columns and their types only. With them:
// - each column gets NOT NULL, its DEFAULT and its comment, where MySQL reads them as
//   Oracle does; the table its comment;
// - the primary key and the checks Oracle has validated are part of the statement, so the
//   rows load into their clustered key and meet the checks as they arrive;
// - unique keys, and constraints whose rows Oracle never validated, come after the rows
//   (`afterRows`): a row that breaks one fails that constraint, and the rows stay;
// - an identity column becomes AUTO_INCREMENT where MySQL allows it (an integer column
//   leading a key made with the table);
// - everything not carried, and every change, is a line of `notes`.
// Foreign keys are not here: they come after every table's rows (foreign_keys.h).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/schema/source_constraints.h"
#include "engine/type_map.h"

namespace qm::engine {

struct SourceColumn {
    std::string name;
    ColumnFacts facts;
    bool nullable = true;
    std::string dataDefault;  // USER_TAB_COLUMNS.DATA_DEFAULT; "" when none
    // What the table options make of it (table_shaping.h): its name in MySQL ("" for its
    // Oracle name), and a MySQL type chosen by a type rule or, with `typeChosen`, for this
    // very column ("" for the type table's).
    std::string mySqlName = {};
    std::string chosenType = {};
    bool typeChosen = false;

    const std::string& targetName() const { return mySqlName.empty() ? name : mySqlName; }
};

// A key or constraint made once the rows are in.
struct LateConstraint {
    std::string what;  // "unique key EMP_EMAIL_UK"
    std::string sql;
    std::string name = {};  // its name in MySQL ("PRIMARY" for a primary key)
};

struct TableDefinition {
    std::vector<std::string> lines;  // the statement, one entry a line
    std::vector<std::string> notes;
    std::vector<LateConstraint> afterRows;
    // Oracle indexes that back a key carried here: the index step leaves them out.
    std::vector<std::string> keyIndexes;
};

struct TableShape {
    std::string oracleName;
    std::string mySqlName;
    std::vector<SourceColumn> columns;
    std::string charset;  // "" for the database's default
    // The schema's constraints; nullptr for columns and types only.
    const SourceConstraints* constraints = nullptr;
    // Column types chosen for this table's foreign keys, by Oracle column name.
    std::map<std::string, std::string> typeOverrides = {};
    // Text compares byte for byte in the table's character set (not ucs2, utf16, utf32).
    bool exactText = true;
    // Columns of this table's foreign keys with ON DELETE CASCADE or SET NULL, where the
    // server refuses a check on such a column (MySQL 8; MariaDB allows it).
    std::vector<std::string> referentialActionColumns = {};
    // Oracle columns the options leave out: `columns` lacks them, and their keys are not made.
    std::set<std::string> leftOut = {};
};

TableDefinition defineTable(const TableShape& shape);

// The MySQL type text of a column: the foreign keys' choice, else the options', else the
// type table's.
std::string columnType(const SourceColumn& column,
                       const std::map<std::string, std::string>& overrides);

// MySQL's longest comments, in characters.
inline constexpr size_t kMostTableCommentChars = 2048;
inline constexpr size_t kMostColumnCommentChars = 1024;

}  // namespace qm::engine
