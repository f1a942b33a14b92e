// The engine's table operations: existence test, drop, creation with the type table,
// index conversion, and the clipboard copy of the statements they build.
//
// The drop, the creation and the indexes return what failed: the server's message, or
// nothing when all went well. Failures of the dictionary reads themselves are not caught
// here and reach the caller as errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/client_dataset.h"
#include "db/sql_dataset.h"
#include "engine/schema/foreign_keys.h"
#include "engine/schema/table_definition.h"
#include "engine/table_shaping.h"
#include "platform/services.h"

namespace qm::engine {

// A step that failed: the server's message, and whether the step waited in vain for a
// lock that another session holds on the table (its later steps would wait again).
struct StepFailure {
    std::string message;
    bool lockWait = false;
};

// Whether the MySQL table has a clustered key: a primary key, or a unique key of columns
// that cannot be NULL (InnoDB then clusters the rows by it). Without one the rows go to the
// end of a hidden row id, one writer at a time.
bool hasClusteredKey(db::Session& mysql, const std::string& mySqlName);

// What a run that keeps keys and constraints knows before its first table.
struct KeptConstraints {
    SourceConstraints schema;
    ForeignKeyPlan foreignKeys;
    bool exactText = true;  // see TableShape
    // The server refuses checks on columns that foreign keys' actions change (MySQL 8).
    bool checksApartFromKeyActions = false;
};

// The columns of an Oracle table from the dictionary, in their order.
std::vector<SourceColumn> readSourceColumns(db::ClientDataSet& oracledata,
                                            const std::string& oracleName);

// The source table's columns as the run makes them: the table options' columns, names
// and types (table_shaping.h).
std::vector<SourceColumn> targetColumns(db::ClientDataSet& oracledata,
                                        const std::string& oracleName, const CopyShaping* shaping);

// The definition of the MySQL table of a source table, of its `columns` (targetColumns):
// its CREATE TABLE, with `kept` its keys and constraints and the notes of its foreign keys.
TableDefinition defineTargetTable(std::vector<SourceColumn> columns, const std::string& oracleName,
                                  const std::string& mySqlName, const std::string& charset,
                                  const KeptConstraints* kept, const CopyShaping* shaping);

// The CREATE INDEX statements of the table's Oracle indexes, but those in `leftOut` (the
// ones a carried key replaces); with `shaping` the columns take their MySQL names, and an
// index over a column the copy leaves out is not made: `notCarried` gets a line for it.
std::vector<std::string> indexStatements(db::ClientDataSet& oracledata,
                                         const std::string& oracleName,
                                         const std::string& mySqlName,
                                         const std::vector<std::string>& leftOut,
                                         const TableShaping* shaping,
                                         std::vector<std::string>* notCarried);

class TargetTables {
public:
    explicit TargetTables(platform::Clipboard& clipboard) : clipboard_(clipboard) {}

    // The scratch text in which statements are assembled, one entry a line.
    std::vector<std::string> statement;

    // Replaces the scratch text with `text` and puts it on the clipboard.
    void copyToClipboard(const std::string& text);

    // Whether a table of exactly this name exists in the MySQL database.
    bool exists(db::ClientDataSet& mysqldata, const std::string& mySqlName);

    // What failed when the drop failed. `pastForeignKeys`: a table that another one's
    // foreign key refers to is dropped all the same, as a dump's own script drops it (a
    // run that keeps keys replaces the tables its earlier run made and linked).
    std::optional<StepFailure> drop(db::SqlDataSet& mysqlexec, const std::string& mySqlName,
                                    bool pastForeignKeys = false);

    // What failed when the table could not be created. With `kept` the table gets its
    // keys and constraints (table_definition.h); `definition` receives what was made, its
    // notes with those of the table's foreign keys. `shaping`: the table options' columns,
    // names and types (table_shaping.h).
    std::optional<StepFailure> create(db::ClientDataSet& oracledata, db::SqlDataSet& mysqlexec,
                                      const std::string& oracleName, const std::string& mySqlName,
                                      const std::string& charset,
                                      const KeptConstraints* kept = nullptr,
                                      TableDefinition* definition = nullptr,
                                      const CopyShaping* shaping = nullptr);

    // The message of every index statement (indexStatements) that failed, in order; empty
    // when all worked.
    // Each index is created on its own, so that every one that can be built is, and each
    // failure has its own message. (One ALTER TABLE for all of them built the indexes of a
    // filled 1 M-row table no faster on MariaDB 10.11: each index is sorted on its own.)
    std::vector<std::string> createIndexes(db::ClientDataSet& oracledata, db::SqlDataSet& mysqlexec,
                                           const std::string& oracleName,
                                           const std::string& mySqlName,
                                           const std::vector<std::string>& leftOut = {},
                                           const TableShaping* shaping = nullptr,
                                           std::vector<std::string>* notCarried = nullptr);

    // The text of `statement`, lines joined by CR LF, no line break after the last.
    std::string statementText() const;

private:
    platform::Clipboard& clipboard_;
};

}  // namespace qm::engine
