/*
 * Decides whether an unfinished run can be taken up, by holding its journal against the present
 * settings and the tables in the target. The settings are compared first, then the row count of
 * each table past its preparation; the first mismatch throws, and its message ends with the advice
 * to start afresh. The two lookups it is built beside, for a table's rows and for its key names,
 * only read the target and can be used on their own.
 */
#include "engine/resume/earlier_run.h"

#include <memory>

#include "engine/resume/recovery_plan.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

constexpr const char* kRefused = "The earlier run of these settings cannot be resumed: ";
constexpr const char* kAfresh = " (run them without resume to start afresh)";

}  // namespace

// The table is looked up first because counting the rows of a missing one would be an error. This
// keeps "not there" (nothing) apart from "empty" (0).
std::optional<long long> targetRows(db::Session& mysql, const std::string& mySqlName) {
    const std::unique_ptr<db::Cursor> exists = mysql.query(
        "select count(*) from information_schema.tables where table_schema = database() and "
        "table_name = '" +
        mysqlLiteral(mySqlName) + "'");
    if (!exists->fetch() || exists->value(0).toText() == "0")
        return std::nullopt;
    // An exact count over the whole table: the row figure in information_schema is only an
    // estimate for InnoDB, and earlierRun() compares for equality.
    const std::unique_ptr<db::Cursor> count =
        mysql.query("select count(*) from " + mysqlName(mySqlName));
    if (!count->fetch())
        return std::nullopt;
    return text::toLongLong(count->value(0).toText());
}

// Indexes and constraints are listed in different views, and a foreign key's name stands in the
// second. A name found in both, such as PRIMARY, comes once; a table that is not there gives an
// empty set.
std::set<std::string> presentKeyNames(db::Session& mysql, const std::string& mySqlName) {
    const std::string name = "'" + mysqlLiteral(mySqlName) + "'";
    const std::unique_ptr<db::Cursor> names = mysql.query(
        "select index_name from information_schema.statistics where table_schema = database() "
        "and table_name = " +
        name +
        " union select constraint_name from information_schema.table_constraints where "
        "table_schema = database() and table_name = " +
        name);
    std::set<std::string> present;
    while (names->fetch())
        present.insert(names->value(0).toText());
    return present;
}

std::shared_ptr<const JournalRun> earlierRun(const RecoveryPlan& recovery, db::Session& mysql) {
    std::optional<JournalRun> journal = readJournal(mysql, recovery.runKey);
    if (!journal)
        return nullptr;
    if (const std::optional<std::string> change =
            settingsChange(journal->settings, recovery.settings)) {
        throw Error(std::string(kRefused) + "its settings changed since: " + *change + kAfresh);
    }
    for (const auto& [oracleName, table] : journal->tables) {
        // A table still being prepared is not checked, so it may be missing or hold any number of
        // rows.
        if (table.stage == JournalStage::Preparing)
            continue;
        const std::optional<long long> rows = targetRows(mysql, table.mySqlName);
        if (!rows) {
            throw Error(std::string(kRefused) + "table " + table.mySqlName +
                        " is no longer in the MySQL database" + kAfresh);
        }
        // With 100 base rows and 250 stored the table must hold exactly 350; 349 and 351 both
        // refuse the resume.
        const long long expected = table.baseRows + table.rowsStored();
        if (*rows != expected) {
            throw Error(std::string(kRefused) + "table " + table.mySqlName + " holds " +
                        std::to_string(*rows) + " rows, and the journal " +
                        std::to_string(expected) + ": it was changed since" + kAfresh);
        }
    }
    return std::make_shared<const JournalRun>(std::move(*journal));
}

}  // namespace qm::engine
