// The steps of a table that an earlier run of the same settings file began (resume=1), and
// the journal's and the reject file's hooks of every table's copy.
#include <set>

#include "db/range_conditions.h"
#include "engine/resume/earlier_run.h"
#include "engine/resume/recovery_plan.h"
#include "engine/run_scheduler.h"
#include "engine/sql_text.h"
#include "engine/target_tables.h"
#include "platform/text.h"

namespace qm::engine {

void Scheduler::setUpRecovery(TableRun& t) {
    const std::string& T = t.table.oracleName;
    if (plan_.earlier != nullptr) {
        const auto it = plan_.earlier->tables.find(T);
        if (it != plan_.earlier->tables.end())
            t.earlier = &it->second;
    }
    if (journaling_)
        t.journal.emplace(plan_.recovery.runKey, T);
    if (plan_.recovery.mostRejects > 0 && plan_.table.copiesRows) {
        t.rejects = std::make_unique<RejectFile>(rejectFilePath(plan_.recovery, t.table.mySqlName));
        t.asideLeft = plan_.recovery.mostRejects;
    }
}

// The hooks hold t by reference and are called while the copy runs, so t must stay in place until
// the copy ends. The part number is held by value: it tells the journal which range a batch
// belongs to.
void Scheduler::recoveryHooks(TableRun& t, CopyContext& context, int part, const std::string& tag) {
    if (t.journal) {
        context.journal = [&t, part](const BatchRecord& record) {
            return t.journal->batchStatement(part, record);
        };
    }
    if (t.rejects) {
        context.rejects = t.rejects.get();
        // The ranges of a table share this one count, so taking and testing must be a single
        // atomic step. With 2 left, the calls see 2, 1 and 0: two rows may go, the third is
        // refused and leaves -1, which logRows takes as the sign that the limit was passed.
        context.allowSetAside = [&t] { return t.asideLeft.fetch_sub(1) > 0; };
        context.rowTag = tag;
    }
}

void Scheduler::takeSetAside(TableRun& t, const CopyContext& context) {
    // Ranges of one table can end on different jobs at once, hence the lock. The figures are added
    // and not assigned, since t may already hold those that resume() took over from the earlier
    // run.
    const std::lock_guard lock(t.mutex);
    t.setAside += context.setAsideRows;
    t.asideHashes.insert(t.asideHashes.end(), context.asideHashes.begin(),
                         context.asideHashes.end());
}

void Scheduler::logRows(TableRun& t, const std::optional<std::string>& failure) {
    RunLog& log = *t.lines;
    // Zero means that the allowance was used up exactly, which is no failure; a refusal beyond it
    // is what takes the count below zero.
    if (t.rejects && t.asideLeft < 0) {
        log.append("More rows of table " + t.table.mySqlName +
                   " were refused than max_rejects=" + std::to_string(plan_.recovery.mostRejects) +
                   " lets set aside; those set aside are in " + t.rejects->name());
    }
    if (failure) {
        log.append(*failure);
    } else {
        // The rows' progress line is completed in place, so it still has to be the last line of
        // the log here. With one row set aside it ends in "...Done, 1 row set aside in" and the
        // file's name.
        std::string done = log.last() + "...Done";
        if (t.setAside > 0) {
            done += ", " + std::to_string(t.setAside) + (t.setAside == 1 ? " row" : " rows") +
                    " set aside in " + t.rejects->name();
        }
        log.replaceLast(done);
    }
    log.append("");
    t.table.asideHashes = t.asideHashes;
}

// Chooses by what the journal says of the table: done, rows all in, copied in ranges, or copied by
// one read. Each path ends the table with put(), starts it over with begin(), or hands its
// remaining steps to the pool. When a partial copy can't be continued, control falls through to
// the end, where a table the earlier run created is copied again and one it merged into fails.
void Scheduler::resume(TableRun& t, const TableOrder::Pick& pick) {
    const JournalTable& earlier = *t.earlier;
    const std::string T = t.table.oracleName;
    const std::string N = t.table.mySqlName;
    TableWorkspace& window = connections_.window;
    RunLog& log = *t.lines;
    const long long rows = earlier.rowsStored();
    if (earlier.stage == JournalStage::Done) {
        log.append("Table " + T + " was converted by the earlier run (" + std::to_string(rows) +
                   " rows)");
        log.append("");
        t.table.created = earlier.creates;
        t.table.merged = !earlier.creates;
        t.stored = rows;
        t.setAside = earlier.setAside();
        put(t);
        return;
    }
    // Without rows there is nothing to take up but the whole table.
    if (!plan_.table.copiesRows) {
        // The table is dropped first just when the earlier run created it; one that was there
        // before keeps its contents.
        begin(t, pick, earlier.creates);
        return;
    }

    if (t.rejects)
        t.rejects->checkWritable();
    PreparedTable& table = t.table;
    table.shaping = shapingOf(plan_.table.shaping.get(), T);
    logShaping(log, T, N, plan_.table);
    table.created = earlier.creates;
    table.merged = !earlier.creates;
    table.copiesRows = true;
    table.indexesAfterRows = table.created && plan_.table.indexesWanted;
    // The definition is worked out again but not executed: the table already exists, and what is
    // needed here is the list of statements and key indexes that follow the rows.
    if (table.created) {
        const TableDefinition definition = defineTargetTable(
            targetColumns(window.oracledata, T, plan_.table.shaping.get()), T, N,
            plan_.table.charset, plan_.table.kept.get(), plan_.table.shaping.get());
        table.afterRows = definition.afterRows;
        table.keyIndexes = definition.keyIndexes;
    }
    table.resumeAt = earlier.stage;
    table.present = presentKeyNames(window.mysql.session(), N);
    // The read goes on in the order of the key the earlier run read it by, if the source
    // still has it as its primary key.
    if (!earlier.orderKey.empty() && orderKeyOf(window.oracle.source(), T) == earlier.orderKey &&
        (table.shaping == nullptr || table.shaping->keeps(earlier.orderKey)))
        t.orderKey = earlier.orderKey;

    // The comparison relies on the order of the JournalStage values. Done has returned above, so
    // what arrives here still has steps to do; nullopt tells finish() that the rows did not fail.
    if (earlier.stage >= JournalStage::Indexes) {
        // The rows are all in: the steps after them go on where the earlier run stopped.
        log.append("Table " + T + ": its rows were copied by the earlier run (" +
                   std::to_string(rows) + " rows)");
        log.append("");
        t.stored = rows;
        t.setAside = earlier.setAside();
        t.table.asideHashes = earlier.asideHashes();
        pool_.submit([this, &t](JobSpace& job) { finish(t, std::nullopt, job); });
        return;
    }

    if (!earlier.ranges.empty()) {
        // The ranges are made again from the journal's numbers, as the earlier run made them;
        // ranges of where the rows are stored cannot be made again, nor cleared in MySQL.
        RangePlan cut;
        std::vector<std::string> clear;
        // The bounds come from the journal and not from the source as it is now, so that part 3
        // covers the same keys as before. The clearing conditions run in MySQL, where the shaping
        // may have given the key column another name.
        if (earlier.cut) {
            cut = keyRangePlan(window.oracle.source(), earlier.cut->key, earlier.cut->low,
                               earlier.cut->high, earlier.cut->parts);
            clear = targetConditions(cut, table.shaping != nullptr
                                              ? table.shaping->mySqlColumn(earlier.cut->key)
                                              : earlier.cut->key);
        }
        // A different number of ranges means that the part numbers no longer point at the same
        // conditions. Without a journaled cut both lists are empty, so this is false.
        const bool sameCut =
            cut.conditions.size() == earlier.ranges.size() && clear.size() == earlier.ranges.size();
        std::vector<const JournalPart*> left;
        bool clearable = true;
        for (const JournalPart& part : earlier.ranges) {
            if (part.stage == JournalStage::Done) {
                t.stored += part.rowsStored;
                t.setAside += part.setAside;
                t.asideHashes.insert(t.asideHashes.end(), part.asideHashes.begin(),
                                     part.asideHashes.end());
            } else {
                left.push_back(&part);
                // Parts count from 1, and the check keeps the index part - 1 used below within the
                // conditions. It is made for unfinished parts alone: when every range is done,
                // clearable stays true even without a cut, as nothing has to be cleared.
                clearable = clearable && sameCut && part.part >= 1 &&
                            static_cast<size_t>(part.part) <= cut.conditions.size();
            }
        }
        if (clearable) {
            log.append("Table " + T + ": " + std::to_string(earlier.ranges.size() - left.size()) +
                       " of " + std::to_string(earlier.ranges.size()) +
                       " ranges were copied by the earlier run; " +
                       (left.empty() ? std::string("none is left")
                                     : std::to_string(left.size()) + " are copied again"));
            // The file keeps the rows of finished ranges alone, since the others are read again
            // and may set the same rows aside once more. The text before the colon is the part: a
            // row "3:120" stays if part 3 is done.
            if (t.rejects) {
                std::set<std::string> kept;
                for (const JournalPart& part : earlier.ranges) {
                    if (part.stage == JournalStage::Done)
                        kept.insert(std::to_string(part.part));
                }
                t.rejects->keepOnly([&kept](const std::string& row) {
                    return kept.contains(row.substr(0, row.find(':')));
                });
                // Just the finished ranges count against the limit: with max_rejects=100 and 4
                // rows set aside in them, 96 more may go.
                t.asideLeft = plan_.recovery.mostRejects - t.setAside;
            }
            if (const std::string line = rangePlanLine(T, cut); !line.empty())
                log.append(line);
            t.rowsRead = t.stored;
            t.ranges = earlier.ranges.size();
            // The countdown covers the ranges still to copy, while t.ranges keeps the full number.
            // Both are set before the first task is submitted, because the tasks share t.
            t.rangesLeft = left.size();
            log.append(insertStartLine(N));
            // With no range to run, none would end and lead on to the steps after the rows, so
            // that step is submitted by itself.
            if (left.empty()) {
                pool_.submit([this, &t](JobSpace& job) { rangesEnded(t, job); });
                return;
            }
            for (size_t i = 0; i < left.size(); ++i) {
                const JournalPart& part = *left[i];
                const size_t at = static_cast<size_t>(part.part) - 1;
                // The condition, name and clearing text are copied into the task because cut and
                // clear are locals of this method. A part that stored and set aside nothing gets
                // an empty clearing text.
                JobPool::Task task = [this, &t, condition = cut.conditions[at],
                                      name = cut.names[at], number = part.part,
                                      clearing = part.rowsStored > 0 || part.setAside > 0
                                                     ? clear[at]
                                                     : std::string()](JobSpace& job) {
                    range(t, condition, name, number, clearing, job);
                };
                // With 5 ranges left and pick.jobs at 2, the first two are submitted at once and
                // the other three through submitLater.
                if (i < pick.jobs)
                    pool_.submit(std::move(task), t.index);
                else
                    pool_.submitLater(std::move(task), t.index);
            }
            return;
        }
        // The finished ranges' figures were added before it was known that the rest can't be
        // cleared. They are taken back, or a table copied again would count those rows twice.
        t.stored = 0;
        t.setAside = 0;
        t.asideHashes.clear();
    } else {
        const JournalPart& whole = earlier.whole;
        int64_t last = 0;
        if (whole.rowsStored == 0 && whole.setAside == 0) {
            // Nothing of it arrived: its read starts from the first row.
            if (t.rejects)
                t.rejects->discard();
            log.append(insertStartLine(N));
            pool_.submit([this, &t](JobSpace& job) { wholeTable(t, job); });
            return;
        }
        if (!t.orderKey.empty() && whole.lastKey && db::parseWholeNumber(*whole.lastKey, last)) {
            db::SourceSession& source = window.oracle.source();
            // If the last key was 5000 on a key ID, the read takes up at ID > 5000. This holds
            // because the earlier read went in the order of that same key, so the rows up to it
            // were dealt with.
            t.after = oracleName(t.orderKey) + " > " + source.numberLiteral(last);
            t.rowsBefore = whole.sourceRows;
            t.stored = whole.rowsStored;
            t.rowsRead = t.stored;
            t.setAside = whole.setAside;
            t.asideHashes = whole.asideHashes;
            log.append("Table " + T + " goes on after the " + std::to_string(whole.sourceRows) +
                       " source rows the earlier run read (" + t.orderKey + " > " + *whole.lastKey +
                       ")");
            if (t.rejects) {
                // Here a row's tag starts with its number in the read. With 5000 source rows read,
                // row 4200 stays and row 5010 goes, as it will be read again.
                t.rejects->keepOnly([&whole](const std::string& row) {
                    return text::toLongLong(row).value_or(0) <= whole.sourceRows;
                });
                t.asideLeft = plan_.recovery.mostRejects - t.setAside;
            }
            log.append(insertStartLine(N));
            pool_.submit([this, &t](JobSpace& job) { wholeTable(t, job); });
            return;
        }
    }
    // The rows stored so far cannot be told from the rest.
    const std::string why = !earlier.ranges.empty()
                                ? "its ranges are of where the source stores its rows, which "
                                  "MySQL cannot tell"
                                : "it has no numeric primary key to read it in order by";
    if (table.created) {
        log.append("Table " + T + " is copied again: the earlier run stored " +
                   std::to_string(rows) + " of its rows, and " + why);
        log.append("");
        begin(t, pick, true);
        return;
    }
    // A table that was merged into may hold rows from before the run, so it is not dropped to
    // start over. It ends here as failed and incomplete, with the earlier run's row count still
    // reported.
    const std::string failure = "Table " + N + " cannot be resumed: the earlier run merged " +
                                std::to_string(rows) + " rows into it, and " + why +
                                " (they are stored)";
    log.append(failure);
    log.append("");
    table.fail(failure);
    table.rowsIncomplete = true;
    t.stored = rows;
    put(t);
}

}  // namespace qm::engine
