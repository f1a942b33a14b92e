// Step 5's leave action: the conversion run, its Stop button and its log.
#include <utility>

#include "engine/target_name.h"
#include "engine/verify_rows.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "shell/run_lines.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {
// Index 1 and any unexpected value, including -1 for nothing chosen, give Merge, so Overwrite is
// reached only by an explicit choice.
engine::ExistingTable modeOf(int index) {
    if (index == 0)
        return engine::ExistingTable::Overwrite;
    if (index == 2)
        return engine::ExistingTable::Skip;
    return engine::ExistingTable::Merge;
}

// A total of 0 gets its own sentence, since "0 of 0" would say nothing. With failed 1 and total 1
// the text reads "1 of 1 table", with 2 and 5 "2 of 5 tables".
std::string failureLine(int failed, int total) {
    if (total == 0)
        return "The conversion ended with errors: no table was converted.";
    return "The conversion ended with errors: " + std::to_string(failed) + " of " +
           std::to_string(total) + (total == 1 ? " table" : " tables") +
           " did not convert completely (see the messages above).";
}
}  // namespace

// The log lives in the items of the control "sc", the same lines that writeBatchLog later saves.
void Wizard::LogView::append(const std::string& line) {
    memo::append(form_["sc"], line);
}
std::string Wizard::LogView::last() const {
    return memo::last(form_["sc"]);
}
void Wizard::LogView::replaceLast(const std::string& line) {
    memo::replaceLast(form_["sc"], line);
}

engine::TargetTables& Wizard::targetTables() {
    if (targetTables_ == nullptr)
        throw Error("The table operations are not available");
    return *targetTables_;
}

// Only sets flags: the run notices stopRequested at its next poll, in the copy or verify callbacks
// or between two tables. After a yes the button already means Close, although the run may still be
// finishing its current step.
void Wizard::askToStop() {
    if (ui_.askYesNo("Stop", "Info")) {
        stopRequested = true;
        form_["btback"].enabled = true;
        form_["btcancel"].text = "Close";
        closeOrStopAction = [this] { confirmClose(); };
    } else {
        stopRequested = false;
    }
}

// Keeps the message until the copy looks at it; copyRows passes rowRefusal to the engine in its
// context.
void Wizard::recordRefusedRow(const std::string& message) {
    rowRefusal.refused = true;
    rowRefusal.message = message;
}

// The result latches: once interrupted is set, the signal is not asked again and every later call
// returns true.
bool Wizard::checkInterrupt() {
    if (!interrupted && interruptSignal && interruptSignal())
        interrupt();
    return interrupted;
}

void Wizard::interrupt() {
    interrupted = true;
    // A run ends with its closing lines and then closes the window; without a run the
    // window closes now.
    if (runActive)
        stopRequested = true;
    else
        ui_.closeMainWindow();
}

std::optional<std::string> Wizard::copyRows(db::ClientDataSet& source, db::ClientDataSet& target,
                                            const std::string& oracleName,
                                            const std::string& mySqlName, engine::RunLog& log) {
    // The stop test joins both ways of ending a run, the outside signal and the Stop button, so
    // the engine needs to poll only one function.
    engine::CopyContext context{targetTables(), [this] { ui_.processPendingEvents(); },
                                [this] { return checkInterrupt() || stopRequested; }, rowRefusal};
    return engine::copyRows(source, target, oracleName, mySqlName, log, context);
}

// Blanks around the number are accepted, so " 4 " gives 4, while 0 or a value above kMostJobs
// throws. The error quotes the text as it was typed.
int Wizard::parallelJobs() const {
    const std::optional<int> jobs = text::toInt(text::trim(form_["edtjobs"].text));
    if (!jobs || *jobs < 1 || *jobs > kMostJobs)
        throw Error("Parallel jobs must be a whole number from 1 to " + std::to_string(kMostJobs) +
                    ", not \"" + form_["edtjobs"].text + "\"");
    return *jobs;
}

// Runs in a fixed order: read the settings, lock the buttons, report the tables missing from the
// source, convert the rest, then write the closing lines. An Abort or Error that escapes the
// conversion skips those lines and leaves failedTables at -1.
void Wizard::runConversion() {
    engine::RunLog& log = log_;
    const int jobs = parallelJobs();  // a bad number stops the run before it starts
    form_["pg"].activePage = 5;
    const bool verifyOnly = batchMode && options_.verify == Options::Verify::Only;
    const Control& charsets = form_["cbcharset"];
    // The check boxes are worded as exclusions ("skip indexes", "definitions only"), so they are
    // negated here. A verify-only run turns verification on whatever its box says.
    const RunSettings run{
        {modeOf(form_["processtable"].itemIndex), !form_["chkskipindex"].checked,
         !form_["chktabledefi"].checked, charsets.itemIndex < 1 ? std::string() : charsets.text,
         form_["chkverify"].checked || verifyOnly},
        verifyOnly};
    form_["btback"].enabled = false;
    form_["btnext"].enabled = false;
    Control& cancel = form_["btcancel"];
    cancel.text = "Stop";
    cancel.enabled = true;
    closeOrStopAction = [this] { askToStop(); };
    stopRequested = false;
    runStarted = true;
    runActive = true;
    // Clears runActive on every way out, also when an exception leaves the run. If it stayed set,
    // a later interrupt() would only raise stopRequested and the window would not close.
    struct ActiveGuard {
        bool& flag;
        ~ActiveGuard() { flag = false; }
    } activeGuard{runActive};
    // Marks a run without a result; the real count is stored only after the tables are done.
    failedTables = -1;
    // Whether the rows cross the network encrypted is said before any of them do.
    if (mysqlconnect.connected()) {
        if (const std::string transport = mysqlconnect.session().transportDescription();
            !transport.empty()) {
            log.append(transport);
            log.append("");
        }
    }

    // A copy, because events are processed during the run and handlers could change the list while
    // it is being walked.
    const std::vector<std::string> chosen = form_["selecttables"].items;
    // Takes the names and empties the member in one step, so a second run does not count the same
    // missing tables again.
    const std::vector<std::string> missing = std::exchange(missingTables, {});
    int tablesFailed = 0;
    // Listed for the run but not in the source: nothing is passed over in silence.
    for (const std::string& T : missing) {
        log.append("Table " + T + " is not in the Oracle schema: not converted");
        log.append("");
        ++tablesFailed;
    }
    if (chosen.empty() && missing.empty()) {
        log.append("No table to convert: the Oracle schema holds none of the tables asked for");
        log.append("");
    }
    std::vector<std::unique_ptr<engine::JobConnections>> opened;
    // Extra connections are opened only when there are rows to copy side by side. If openJobs
    // returns none, the run falls back to one table at a time.
    if (jobs > 1 && !run.verifyOnly && !chosen.empty())
        opened = openJobs(jobs, log);
    if (!opened.empty())
        tablesFailed += convertInParallel(chosen, run, std::move(opened));
    else
        tablesFailed += convertOneByOne(chosen, run);

    // The tables are done: closing the window from here on (the unattended end does) is
    // no request to stop them.
    runActive = false;
    failedTables = tablesFailed;
    const int total = static_cast<int>(chosen.size() + missing.size());
    // A run with no tables at all has no failures either, but must not be announced as a success.
    // With 4 chosen, 1 missing and no other failure, the log says "1 of 5 tables".
    const bool clean = tablesFailed == 0 && total > 0;
    log.append(form_["Label29"].text);
    log.append(clean ? form_["Label30"].text : failureLine(tablesFailed, total));
    if (batchMode) {
        log.append("The end time:" + services_.clock.nowText());
        // The file is written before the window is told to close and before the Label32 line is
        // added, so the saved log ends with the end time.
        writeBatchLog();
        ui_.closeMainWindow();
    } else if (interrupted) {
        ui_.closeMainWindow();
    }
    log.append(form_["Label32"].text);
}

// Returns how many of the chosen tables failed, counting those never reached because of an
// interrupt or a lost connection.
int Wizard::convertOneByOne(const std::vector<std::string>& chosen, const RunSettings& run) {
    engine::RunLog& log = log_;
    int tablesFailed = 0;
    RunTargetNames targets;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const std::string& T = chosen[i];
        // Must be tested before stopRequested, because interrupt() sets that flag too during a
        // run. In the other order an interrupted batch would leave by Abort, without closing lines
        // or log file. With 5 tables and i = 2, three are reported as left, the current one
        // included.
        if (checkInterrupt()) {
            const size_t left = chosen.size() - i;
            log.append("The run was interrupted: " + tablesText(left) + " not converted");
            log.append("");
            tablesFailed += static_cast<int>(left);
            break;
        }
        if (stopRequested) {
            stopRequested = false;
            throw Abort();
        }
        const std::string N = engine::targetName(T, form_["chkuppercase"].checked);
        if (const std::optional<std::string> refusal = targets.take(T, N)) {
            log.append(*refusal);
            log.append("");
            ++tablesFailed;
            continue;
        }
        // Starts as true so that a table whose conversion throws an Error is counted as failed.
        bool failed = true;
        try {
            failed = convertTable(T, N, run);
        } catch (const Abort&) {
            // An Abort ends the whole run, so it must not be counted as the failure of one table.
            throw;
        } catch (const Error& e) {
            // A failure the table's own steps do not report, such as the existence test
            // on a connection that broke: the table fails, and the run goes on if it can.
            log.append(e.what());
            log.append("");
        }
        if (failed)
            ++tablesFailed;
        // The connection is tested only after a failure, which spares good tables the check. The
        // failed table is already counted, hence the extra - 1: with 5 tables and a loss at i = 1,
        // three are left.
        if (failed && !targetReachable()) {
            const size_t left = chosen.size() - i - 1;
            log.append("The connection to the MySQL server is lost: " + tablesText(left) +
                       " not converted");
            log.append("");
            tablesFailed += static_cast<int>(left);
            break;
        }
    }

    return tablesFailed;
}

// An Error thrown by the check itself counts as "not reachable", so the caller's loop can still
// end in order.
bool Wizard::targetReachable() {
    try {
        return mysqlconnect.connected() && mysqlconnect.session().alive();
    } catch (const Error&) {
        return false;
    }
}

engine::TableWorkspace Wizard::workspace() {
    return {oracleconn, mysqlconnect, oracledata, mysqldata, mysqlexec, targetTables()};
}

engine::VerifyContext Wizard::verifyContext() {
    return {[this] { ui_.processPendingEvents(); },
            [this] { return checkInterrupt() || stopRequested; }};
}

// Returns true when the table failed. The verify-only path ends before prepareTable and copies
// nothing.
bool Wizard::convertTable(const std::string& T, const std::string& N, const RunSettings& run) {
    engine::TableWorkspace tables = workspace();
    engine::RunLog& log = log_;
    if (run.verifyOnly) {
        if (!targetTables().exists(mysqldata, N)) {
            log.append("Table " + N + " is not in the MySQL database: nothing to verify");
            log.append("");
            return true;
        }
        return engine::verifyFailed(tables, T, N, run.table.mode == engine::ExistingTable::Merge,
                                    log, verifyContext());
    }
    engine::PreparedTable table = engine::prepareTable(T, N, run.table, tables, log);
    if (table.copiesRows) {
        log.append(engine::insertStartLine(N));
        // Lets the window draw the start line before the copy takes over.
        ui_.processPendingEvents();
        const std::optional<std::string> failure = copyRows(oracledata, mysqldata, T, N, log);
        engine::logRowsOutcome(log, failure);
        // A failed copy does not return early: finishTable still runs and is told of the failure.
        engine::finishTable(table, failure, run.table, tables, log, verifyContext());
    }
    return table.failed;
}

void Wizard::writeBatchLog() {
    // The log's name comes from the first argument, so without one there is nowhere to write. An
    // argument "shop.ini" gives "shop.log".
    if (options_.args.empty())
        return;
    platform::writeTextFile(
        platform::replaceExtension(platform::pathFromUtf8(options_.args.front()), ".log"),
        form_["sc"].items);
}

}  // namespace qm::shell
