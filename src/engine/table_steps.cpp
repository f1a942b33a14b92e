#include "engine/table_steps.h"

#include <vector>

#include "engine/resume/earlier_run.h"
#include "platform/error.h"

namespace qm::engine {

namespace {

// The indexes of the table; a failure of any of them fails the table.
void createIndexes(PreparedTable& table, TableWorkspace& workspace, RunLog& log, bool afterRows) {
    std::vector<std::string> notCarried;
    // Those an earlier run built are not built again.
    std::vector<std::string> leftOut = table.keyIndexes;
    leftOut.insert(leftOut.end(), table.present.begin(), table.present.end());
    std::vector<std::string> failures =
        workspace.tables.createIndexes(workspace.oracledata, workspace.mysqlexec, table.oracleName,
                                       table.mySqlName, leftOut, table.shaping, &notCarried);
    // A killed earlier run's statement may still have been under way on the server, and
    // made the index while this one waited for it: what is there now is not tried again.
    if (!failures.empty() && table.resumeAt > JournalStage::Preparing) {
        table.present = presentKeyNames(workspace.mysql.session(), table.mySqlName);
        leftOut = table.keyIndexes;
        leftOut.insert(leftOut.end(), table.present.begin(), table.present.end());
        notCarried.clear();
        failures = workspace.tables.createIndexes(workspace.oracledata, workspace.mysqlexec,
                                                  table.oracleName, table.mySqlName, leftOut,
                                                  table.shaping, &notCarried);
    }
    for (const std::string& line : notCarried)
        log.append(line);
    for (const std::string& message : failures) {
        log.append(afterRows ? message + " (the rows of table " + table.mySqlName +
                                   " are stored; this index was not built)"
                             : message);
    }
    if (!failures.empty()) {
        log.append("");
        table.fail(failures.front());
    }
}

// The keys and constraints made once the rows are in; a failure of any fails the table,
// and its rows stay.
void createLateConstraints(PreparedTable& table, TableWorkspace& workspace, RunLog& log) {
    if (table.afterRows.empty())
        return;
    const std::string head = "Create constraints of table " + table.mySqlName + "...";
    log.append(head + " ");
    bool failed = false;
    for (const LateConstraint& c : table.afterRows) {
        if (!c.name.empty() && table.present.contains(c.name))
            continue;  // made by an earlier run
        try {
            workspace.mysqlexec.close();
            workspace.mysqlexec.commandText = c.sql;
            workspace.mysqlexec.execSQL();
        } catch (const Error& e) {
            // Made by a killed earlier run's statement that the server still finished.
            if (table.resumeAt > JournalStage::Preparing && !c.name.empty() &&
                presentKeyNames(workspace.mysql.session(), table.mySqlName).contains(c.name))
                continue;
            const std::string message = "The " + c.what + " of table " + table.mySqlName +
                                        " was not created: " + e.what() +
                                        (table.copiesRows ? " (the rows are stored)" : "");
            log.append(message);
            table.fail(message);
            failed = true;
        }
    }
    if (!failed)
        log.replaceLast(head + "Done");
    log.append("");
}

}  // namespace

void logShaping(RunLog& log, const std::string& oracleName, const std::string& mySqlName,
                const TableSettings& settings) {
    const std::vector<std::string> lines =
        shapingLines(oracleName, mySqlName, shapingOf(settings.shaping.get(), oracleName));
    for (const std::string& line : lines)
        log.append(line);
    if (!lines.empty())
        log.append("");
}

PreparedTable prepareTable(const std::string& T, const std::string& N,
                           const TableSettings& settings, TableWorkspace& workspace, RunLog& log) {
    PreparedTable table{T, N};
    table.shaping = shapingOf(settings.shaping.get(), T);
    logShaping(log, T, N, settings);
    TargetTables& tables = workspace.tables;
    const bool exists = tables.exists(workspace.mysqldata, N);
    const ExistingTable mode = settings.mode;

    if (exists && mode == ExistingTable::Overwrite) {
        log.append("Drop table " + N + "... ");
        const std::optional<StepFailure> failure =
            tables.drop(workspace.mysqlexec, N, settings.keepConstraints);
        log.append(failure ? failure->message : "Drop table " + N + "...Done");
        if (failure)
            table.fail(failure->message);
        log.append("");
        // Another session holds the table: its creation and rows would wait for the same
        // lock, so the table fails once and the run goes on.
        if (failure && failure->lockWait)
            return table;
    }
    if (exists && mode == ExistingTable::Skip) {
        log.append("Skip table " + N + "... ");
        log.append("");
    }
    const bool created = !exists || mode == ExistingTable::Overwrite;
    table.indexesAfterRows = created && settings.copiesRows && settings.indexesWanted;
    if (created) {
        log.append("Create table " + N + "... ");
        TableDefinition definition;
        if (const std::optional<StepFailure> failure =
                tables.create(workspace.oracledata, workspace.mysqlexec, T, N, settings.charset,
                              settings.kept.get(), &definition, settings.shaping.get())) {
            log.append(failure->message);
            table.fail(failure->message);
            if (failure->lockWait) {
                log.append("");
                return table;
            }
        } else {
            log.replaceLast("Create table " + N + "...Done");
            table.created = true;
            table.afterRows = std::move(definition.afterRows);
            table.keyIndexes = std::move(definition.keyIndexes);
            for (const std::string& note : definition.notes)
                log.append(note);
        }
        log.append("");
        if (settings.indexesWanted && !table.indexesAfterRows)
            createIndexes(table, workspace, log, false);
        if (!settings.copiesRows)
            createLateConstraints(table, workspace, log);
    }
    if (settings.copiesRows) {
        if (exists && mode == ExistingTable::Skip) {
            log.append("Skip table " + N);
            log.append("");
        } else {
            table.copiesRows = true;
            table.merged = exists && mode == ExistingTable::Merge;
        }
    }
    return table;
}

std::string insertStartLine(const std::string& mySqlName) {
    return "Insert table " + mySqlName + "... ";
}

// Success extends whatever line is last, so progress text left there by the copy is kept. The last
// line must therefore still belong to this table's rows.
void logRowsOutcome(RunLog& log, const std::optional<std::string>& failure) {
    if (failure)
        log.append(*failure);
    else
        log.replaceLast(log.last() + "...Done");
    log.append("");
}

void finishTable(PreparedTable& table, const std::optional<std::string>& rowsFailure,
                 const TableSettings& settings, TableWorkspace& workspace, RunLog& log,
                 const VerifyContext& verifyContext) {
    if (rowsFailure) {
        table.fail(*rowsFailure);
        table.rowsIncomplete = true;
    }
    // Rows that failed with the connection: nothing more reaches the table, and each later
    // step would only fail the same way, naming nothing of its own.
    if (rowsFailure && !workspace.mysql.reachable())
        return;
    // The journal learns of each step that ended well; a step that failed is taken up
    // again by a resumed run.
    auto reach = [&](JournalStage stage) {
        if (table.reached && !table.failed && stage > table.resumeAt)
            table.reached(stage);
    };
    if (!rowsFailure)
        reach(JournalStage::Indexes);
    if (table.indexesAfterRows && table.resumeAt <= JournalStage::Indexes)
        createIndexes(table, workspace, log, true);
    reach(JournalStage::Constraints);
    if (table.copiesRows && table.resumeAt <= JournalStage::Constraints)
        createLateConstraints(table, workspace, log);
    reach(JournalStage::Verify);
    // Only rows that were all copied are worth comparing: a failed copy is reported already.
    if (settings.verify && !rowsFailure && table.resumeAt <= JournalStage::Verify) {
        if (const std::optional<std::string> failure = verifyFailure(
                workspace, table.oracleName, table.mySqlName, table.merged, settings.changeNumber,
                table.shaping, log, verifyContext, table.asideHashes))
            table.fail(*failure);
    }
    reach(JournalStage::Done);
}

std::optional<std::string> verifyFailure(TableWorkspace& workspace, const std::string& oracleName,
                                         const std::string& mySqlName, bool merged,
                                         const std::string& changeNumber,
                                         const TableShaping* shaping, RunLog& log,
                                         const VerifyContext& context,
                                         const std::vector<std::string>& asideHashes) {
    const VerifyRequest request{workspace.oracle.session(),
                                workspace.mysql.session(),
                                oracleName,
                                mySqlName,
                                merged,
                                changeNumber,
                                shaping,
                                asideHashes};
    std::optional<std::string> failure = verifyTable(request, log, context);
    log.append("");
    return failure;
}

}  // namespace qm::engine
