/*
 * Gathers what a run needs to carry constraints over, then uses it once the rows are in. The first
 * step reads the source's constraints and asks the target server what it takes, and hands the
 * result out as one shared, read-only object. The last step takes the foreign key plan from that
 * object, makes the keys and writes each failure back into the outcome of the child table. Both
 * work on the connections of the workspace they are given.
 */
#include "engine/kept_constraints.h"

#include "engine/resume/earlier_run.h"

#include <map>

#include "engine/schema/foreign_keys.h"
#include "engine/target_tables.h"

namespace qm::engine {

namespace {

// Text compares byte for byte in the character set new tables get: not in the wide ones,
// nor in those whose characters may hold ASCII bytes (a pattern could match inside one).
bool exactTextIn(const std::string& charset, db::Session& mysql) {
    // Without a charset the database's default is asked for. Names are compared by their
    // beginning, so "utf16le" is caught by "utf16", while "utf8mb4" matches none and gives true.
    std::string name = charset;
    if (name.empty()) {
        const std::unique_ptr<db::Cursor> c = mysql.query("select @@character_set_database");
        name = c->fetch() ? c->value(0).toText() : std::string();
    }
    for (const char* wide : {"ucs2", "utf16", "utf32", "sjis", "cp932", "gbk", "big5", "gb18030"}) {
        if (name.starts_with(wide))
            return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const KeptConstraints> readKeptConstraints(const std::vector<PlannedTable>& tables,
                                                           const std::string& charset,
                                                           const CopyShaping* shaping,
                                                           TableWorkspace& window) {
    auto kept = std::make_shared<KeptConstraints>();
    kept->schema = readSourceConstraints(window.oracle.session());
    std::vector<RunTable> runTables;
    for (const PlannedTable& t : tables) {
        // Tables the plan refused are not part of the run, so the key planner does not get them.
        if (!t.refusal)
            runTables.push_back({t.oracleName, t.mySqlName});
    }
    kept->foreignKeys = planForeignKeys(kept->schema, runTables, [&](const std::string& T) {
        return targetColumns(window.oracledata, T, shaping);
    });
    kept->exactText = exactTextIn(charset, window.mysql.session());
    // MariaDB takes a check beside a foreign key's ON DELETE action; MySQL 8 does not.
    const std::unique_ptr<db::Cursor> version = window.mysql.session().query("select version()");
    // True only when a version was read and does not name MariaDB; without an answer it stays
    // false.
    kept->checksApartFromKeyActions =
        version->fetch() && version->value(0).toText().find("MariaDB") == std::string::npos;
    return kept;
}

void createKeptForeignKeys(const KeptConstraints& kept, const std::set<std::string>& created,
                           const std::set<std::string>& complete, TableWorkspace& window,
                           RunObserver& observer, RunOutcome& outcome, bool resumed) {
    db::Session& mysql = window.mysql.session();
    // Stays empty for a run that is not resumed, so no failed key is looked up again.
    std::function<bool(const ForeignKey&)> madeMeanwhile;
    if (resumed) {
        madeMeanwhile = [&mysql](const ForeignKey& fk) {
            try {
                return presentKeyNames(mysql, fk.childMySql).contains(fk.name);
            } catch (const Error&) {
                // When the lookup itself fails, the key counts as not made and the failure of its
                // statement stands.
                return false;
            }
        };
    }
    const std::map<std::string, std::string> failed = createForeignKeys(
        kept.foreignKeys, created, complete, mysql, observer.log(),
        [&observer] {
            // Events are pumped before the two requests are read, so that a Stop waiting among
            // them is seen at this check.
            observer.pumpEvents();
            return observer.interruptRequested() || observer.stopRequested();
        },
        madeMeanwhile);
    // The failures are keyed by the child's Oracle name. A table whose rows were all copied still
    // becomes Failed here, and a first failure recorded earlier is kept.
    for (TableOutcome& table : outcome.tables) {
        const auto it = failed.find(table.oracleName);
        if (it == failed.end())
            continue;
        table.result = TableResult::Failed;
        if (!outcome.firstFailure)
            outcome.firstFailure = it->second;
    }
}

}  // namespace qm::engine
