// What the Oracle dictionary says of a schema's keys and constraints, comments and
// identity columns, read once at the start of a run that keeps them.
//
// The views are Oracle's own (USER_CONSTRAINTS, USER_CONS_COLUMNS, USER_TAB_COMMENTS,
// USER_COL_COMMENTS, USER_TAB_IDENTITY_COLS); the sample source holds tables of the same
// names. A view the source does not have (identity columns before Oracle 12c, a sample
// source made before these views) reads as empty.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "db/driver.h"

namespace qm::engine {

struct SourceConstraint {
    std::string owner;
    std::string table;
    std::string name;
    char type = 'C';  // 'P' primary key, 'U' unique, 'R' foreign key, 'C' check
    bool enabled = true;
    bool deferrable = false;
    bool validated = true;
    std::string condition;             // of a check, as Oracle keeps it
    std::string parentOwner;           // of a foreign key
    std::string parentConstraint;      // of a foreign key: the parent's key
    std::string deleteRule;            // of a foreign key: CASCADE, SET NULL, NO ACTION
    std::string indexName;             // of a key: the index that backs it
    std::vector<std::string> columns;  // in their order in the key
};

struct IdentityColumn {
    std::string column;
    bool always = false;  // GENERATED ALWAYS (else BY DEFAULT)
};

struct SourceConstraints {
    std::map<std::string, std::vector<SourceConstraint>> byTable;  // by Oracle table name
    std::map<std::string, std::string> tableComments;
    std::map<std::string, std::map<std::string, std::string>> columnComments;
    std::map<std::string, IdentityColumn> identity;  // a table has one at most
    // Where each constraint is, by owner and name: its table and place in byTable.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, size_t>> places;

    // The constraint of `owner` named `name`; nullptr when this schema has none.
    const SourceConstraint* find(const std::string& owner, const std::string& name) const;
    const std::vector<SourceConstraint>& of(const std::string& table) const;
};

// Reads the views; qm::Error when one of them that exists cannot be read.
SourceConstraints readSourceConstraints(db::Session& source);

}  // namespace qm::engine
