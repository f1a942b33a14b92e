#include "engine/verify_rows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "db/value_fit.h"
#include "engine/row_digest.h"
#include "engine/row_multiset.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

constexpr long long kProgressRows = 1000;
// The most source rows with a NULL in the key that are matched by their values (24 MB).
constexpr size_t kMostNullKeyRows = size_t{1} << 20;
// A row that its key does not name is shown with its other values, up to about this many
// characters of them.
constexpr size_t kMostRowTextChars = 160;

// The columns compared: each source column that the target has, with the target's
// description of it (the copy matches names without regard to letter case).
struct Plan {
    std::vector<size_t> sourceFields;       // positions in the copy's row query
    std::vector<std::string> sourceNames;   // their Oracle names
    std::vector<db::Column> targetColumns;  // the target's columns, same order
    std::string sourceQuery;                // the copy's row query
    bool sourceFiltered = false;            // it has a WHERE clause (the table's filter)
    std::string targetQuery;                // the compared columns of the target
};

Plan makePlan(const VerifyRequest& r) {
    Plan p;
    const std::string table = sourceTable(r.oracleName, r.changeNumber);
    const std::unique_ptr<db::Cursor> target =
        r.target.query("select * from " + mysqlName(r.mySqlName) + " where 1=0");
    const std::unique_ptr<db::Cursor> source =
        r.source.query("select * from " + table + " where 1=0");
    // The columns the copy reads, in the order its row query gives them.
    std::vector<std::string> all;
    for (const db::Column& c : source->columns())
        all.push_back(c.name);
    std::vector<std::string> read;
    for (const std::string& name : all) {
        if (r.shaping == nullptr || r.shaping->keeps(name))
            read.push_back(name);
    }
    p.sourceQuery = "select " + sourceColumnList(all, r.shaping) + " from " + table +
                    rowConditions(r.shaping, {});
    p.sourceFiltered = r.shaping != nullptr && !r.shaping->filter.empty();
    std::vector<std::string> selected;
    for (size_t i = 0; i < read.size(); ++i) {
        const std::string name = r.shaping != nullptr ? r.shaping->mySqlColumn(read[i]) : read[i];
        for (const db::Column& t : target->columns()) {
            if (text::iequals(t.name, name)) {
                p.sourceFields.push_back(i);
                p.sourceNames.push_back(read[i]);
                p.targetColumns.push_back(t);
                // The server's text of a FLOAT column has six digits (16777216 reads as
                // 16777200), and that of a DOUBLE column is not promised to keep them all:
                // as the DOUBLE result of arithmetic, each value comes whole. "+ 0e0" works
                // on every MySQL and MariaDB (CAST(... AS DOUBLE) came with MySQL 8.0.17).
                selected.push_back(t.type == db::ColumnType::Float
                                       ? "(" + mysqlName(t.name) + " + 0e0)"
                                       : mysqlName(t.name));
                break;
            }
        }
    }
    if (selected.empty())
        throw Error("the target table has none of the source table's columns");
    p.targetQuery = "select " + text::join(selected, ",") + " from " + mysqlName(r.mySqlName);
    return p;
}

// Reads rows and gives each one's canonical values, one string a compared column.
class RowReader {
public:
    RowReader(std::unique_ptr<db::Cursor> cursor, const Plan& plan, bool fromSource)
        : cursor_(std::move(cursor)), plan_(plan), fromSource_(fromSource) {}

    bool next() {
        if (!cursor_->fetch())
            return false;
        values_.resize(plan_.targetColumns.size());
        row_.clear();
        for (size_t j = 0; j < values_.size(); ++j) {
            db::Value v = cursor_->take(fromSource_ ? plan_.sourceFields[j] : j);
            // What the copy sends: the value fitted to its column (a value that does not
            // fit was refused by the copy, and its row then differs from the target).
            if (fromSource_)
                db::fitToColumn(v, plan_.targetColumns[j]);
            values_[j].clear();
            appendCanonical(v, plan_.targetColumns[j], values_[j]);
            row_ += values_[j];
        }
        return true;
    }
    // The canonical values of the current row, one a compared column, and all of them.
    const std::vector<std::string>& values() const { return values_; }
    const std::string& row() const { return row_; }

private:
    std::unique_ptr<db::Cursor> cursor_;
    const Plan& plan_;
    bool fromSource_;
    std::vector<std::string> values_;
    std::string row_;
};

// The digest of every row `reader` gives. `goOn` is asked after each row with the rows
// read so far; when it answers false, the reading ends with Abort.
RowDigest digestOf(RowReader& reader, const std::function<bool(long long)>& goOn) {
    RowDigest digest;
    long long rows = 0;
    while (reader.next()) {
        digest.add(reader.row());
        if (!goOn(++rows))
            throw Abort();
    }
    return digest;
}

// Lets the window handle its events; Abort after a confirmed Stop.
void pace(const VerifyContext& context) {
    if (context.processEvents)
        context.processEvents();
    if (context.stopRequested && context.stopRequested())
        throw Abort();
}

// A key of the target on compared columns: the positions of its columns among the
// compared columns (empty when there is none), and whether any of them may hold NULL.
struct Key {
    std::vector<size_t> columns;
    bool nullable = false;
};

// The primary key, or else a unique key, one without NULLs before one with.
Key findKey(db::Session& target, const std::string& table, const Plan& plan) {
    const std::unique_ptr<db::Cursor> keys = target.query(
        "select index_name, column_name, nullable from information_schema.statistics where "
        "table_schema = database() and table_name = '" +
        mysqlLiteral(table) +
        "' and non_unique = 0 order by index_name = 'PRIMARY' desc, index_name, seq_in_index");
    std::vector<Key> found;
    std::string current;  // index names are never empty
    Key pending;
    bool usable = false;
    auto close = [&] {
        if (usable && !pending.columns.empty())
            found.push_back(pending);
        pending = Key{};
    };
    while (keys->fetch()) {
        const std::string index = keys->value(0).toText();
        const std::string column = keys->value(1).toText();
        if (index != current) {
            close();
            current = index;
            usable = true;
        }
        bool inPlan = false;
        for (size_t j = 0; j < plan.targetColumns.size() && !inPlan; ++j) {
            if (text::iequals(plan.targetColumns[j].name, column)) {
                pending.columns.push_back(j);
                inPlan = true;
            }
        }
        usable = usable && inPlan;
        pending.nullable = pending.nullable || keys->value(2).toText() == "YES";
    }
    close();
    for (const Key& key : found) {
        if (!key.nullable)
            return key;
    }
    return found.empty() ? Key{} : found.front();
}

bool sortsAsBytes(const db::Column& c) {
    return c.type == db::ColumnType::Text || c.type == db::ColumnType::Binary ||
           c.type == db::ColumnType::Other;
}

std::string keyText(const std::vector<std::string>& values, const std::vector<size_t>& key,
                    const Plan& plan) {
    std::vector<std::string> parts;
    for (size_t j : key) {
        parts.push_back(plan.targetColumns[j].name + "=" +
                        canonicalText(values[j], plan.targetColumns[j]));
    }
    return text::join(parts, ", ");
}

int compareKeys(const std::vector<std::string>& a, const std::vector<std::string>& b,
                const std::vector<size_t>& key, const Plan& plan) {
    for (size_t j : key) {
        if (const int c = compareCanonical(a[j], b[j], plan.targetColumns[j]); c != 0)
            return c;
    }
    return 0;
}

// The conditions that a row has a value in every column of the key (`valued`), or a NULL
// in one of them, on the source and on the target.
struct KeyConditions {
    std::string source;
    std::string target;
};

KeyConditions keyConditions(const Plan& plan, const Key& key, bool valued) {
    std::vector<std::string> source;
    std::vector<std::string> target;
    const char* test = valued ? " is not null" : " is null";
    for (size_t j : key.columns) {
        source.push_back(oracleName(plan.sourceNames[j]) + test);
        target.push_back(mysqlName(plan.targetColumns[j].name) + test);
    }
    const char* joint = valued ? " and " : " or ";
    return {(plan.sourceFiltered ? " and (" : " where (") + text::join(source, joint) + ")",
            " where " + text::join(target, joint)};
}

// The key's names, for messages: "ID" or "A, B".
std::string keyNames(const Key& key, const Plan& plan) {
    std::vector<std::string> names;
    for (size_t j : key.columns)
        names.push_back(plan.targetColumns[j].name);
    return text::join(names, ", ");
}

// A row that its key does not name: its key and, in brackets, its other values.
std::string rowText(const std::vector<std::string>& values, const Key& key, const Plan& plan) {
    std::string others;
    for (size_t j = 0; j < values.size(); ++j) {
        if (std::find(key.columns.begin(), key.columns.end(), j) != key.columns.end())
            continue;
        if (others.size() > kMostRowTextChars) {
            others += ", ...";
            break;
        }
        if (!others.empty())
            others += ", ";
        others +=
            plan.targetColumns[j].name + "=" + canonicalText(values[j], plan.targetColumns[j]);
    }
    return "Row with " + keyText(values, key.columns, plan) +
           (others.empty() ? "" : " (" + others + ")");
}

// Both sides in key order, side by side: the rows that differ, up to the limit and one
// more (to tell that there are more). Rows with a NULL in the key are left to
// nullKeyRows: the key does not tell them apart.
std::vector<std::string> differingRows(const VerifyRequest& r, const Plan& plan,
                                       const Key& keyColumns, const VerifyContext& context) {
    const std::vector<size_t>& key = keyColumns.columns;
    const KeyConditions valued =
        keyColumns.nullable ? keyConditions(plan, keyColumns, true) : KeyConditions{};
    std::vector<std::string> sourceOrder;
    std::vector<std::string> targetOrder;
    for (size_t j : key) {
        // NULLs first on both sides: MySQL puts them first, Oracle last unless told.
        sourceOrder.push_back(oracleName(plan.sourceNames[j]) + " nulls first");
        const std::string name = mysqlName(plan.targetColumns[j].name);
        targetOrder.push_back(sortsAsBytes(plan.targetColumns[j]) ? "cast(" + name + " as binary)"
                                                                  : name);
    }
    RowReader source(r.source.query(plan.sourceQuery + valued.source + " order by " +
                                    text::join(sourceOrder, ",")),
                     plan, true);
    RowReader target(r.target.streamQuery(plan.targetQuery + valued.target + " order by " +
                                          text::join(targetOrder, ",")),
                     plan, false);
    std::vector<std::string> found;
    bool haveSource = source.next();
    bool haveTarget = target.next();
    long long steps = 0;
    while ((haveSource || haveTarget) && found.size() <= kMostListedDifferences) {
        if (++steps % kProgressRows == 0)
            pace(context);
        const int c = !haveSource   ? 1
                      : !haveTarget ? -1
                                    : compareKeys(source.values(), target.values(), key, plan);
        if (c < 0) {
            found.push_back("Row with " + keyText(source.values(), key, plan) +
                            ": missing in target");
            haveSource = source.next();
        } else if (c > 0) {
            if (!r.merged)
                found.push_back("Row with " + keyText(target.values(), key, plan) +
                                ": extra in target");
            haveTarget = target.next();
        } else {
            for (size_t j = 0; j < plan.targetColumns.size(); ++j) {
                if (source.values()[j] != target.values()[j]) {
                    found.push_back("Row with " + keyText(source.values(), key, plan) +
                                    ": column " + plan.targetColumns[j].name + " differs (" +
                                    canonicalText(source.values()[j], plan.targetColumns[j]) +
                                    " in the source, " +
                                    canonicalText(target.values()[j], plan.targetColumns[j]) +
                                    " in the target)");
                    break;
                }
            }
            haveSource = source.next();
            haveTarget = target.next();
        }
    }
    return found;
}

std::string rowsText(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

// What the rows with a NULL in the key showed: the rows that differ, up to `room`; or
// that they were too many to be matched by their values.
struct NullKeyOutcome {
    std::vector<std::string> found;
    std::optional<std::string> tooMany;  // why they could not be matched one by one
};

// The rows with a NULL in a column of the key. A unique key lets any number of rows hold
// NULL there, so the key does not tell which target row is which source row: every
// source row must be among the target's such rows by its whole value, as often as it is
// in the source (after a Merge the target may hold more of them). The source's rows are
// held as a multiset of their hashes, up to kMostNullKeyRows; past that, without a
// Merge, the two sides' digests of these rows still tell whether they differ.
NullKeyOutcome nullKeyRows(const VerifyRequest& r, const Plan& plan, const Key& key,
                           const VerifyContext& context, size_t room) {
    const KeyConditions nulls = keyConditions(plan, key, false);
    RowMultiset sourceRows(kMostNullKeyRows);
    RowDigest sourceDigest;
    bool held = true;
    long long steps = 0;
    auto paceNow = [&] {
        if (++steps % kProgressRows == 0)
            pace(context);
    };
    {
        RowReader source(r.source.query(plan.sourceQuery + nulls.source), plan, true);
        while (source.next()) {
            const RowHash h = rowHash(source.row());
            sourceDigest.add(h);
            held = held && sourceRows.add(h);
            paceNow();
        }
    }
    sourceRows.seal();

    NullKeyOutcome outcome;
    std::vector<std::string> extra;
    RowDigest targetDigest;
    {
        RowReader target(r.target.streamQuery(plan.targetQuery + nulls.target), plan, false);
        while (target.next()) {
            const RowHash h = rowHash(target.row());
            targetDigest.add(h);
            if (held && !sourceRows.take(h) && !r.merged && extra.size() < room)
                extra.push_back(rowText(target.values(), key, plan) + ": extra in target");
            paceNow();
        }
    }
    if (!held) {
        const std::string what = "more than " + std::to_string(kMostNullKeyRows) +
                                 " source rows have a NULL in the key (" + keyNames(key, plan) +
                                 "), too many to match each by its values";
        if (r.merged)
            outcome.tooMany = what;
        else if (!(sourceDigest == targetDigest))
            outcome.found.push_back("Rows with a NULL in the key differ (" +
                                    rowsText(sourceDigest.rows()) + " in the source, " +
                                    rowsText(targetDigest.rows()) + " in the target): " + what);
        return outcome;
    }
    // The source rows not found: read once more, each named as often as it is missing.
    if (sourceRows.left() > 0) {
        RowReader source(r.source.query(plan.sourceQuery + nulls.source), plan, true);
        while (outcome.found.size() < room && source.next()) {
            if (sourceRows.take(rowHash(source.row())))
                outcome.found.push_back(rowText(source.values(), key, plan) +
                                        ": missing in target");
            paceNow();
        }
    }
    for (std::string& line : extra) {
        if (outcome.found.size() < room)
            outcome.found.push_back(std::move(line));
    }
    return outcome;
}

}  // namespace

std::string verifyProgressLine(const std::string& oracleName, long long rows) {
    return "Verify table " + oracleName + " " + std::to_string(rows) + " Rows ";
}

std::optional<std::string> verifyTable(const VerifyRequest& r, RunLog& log,
                                       const VerifyContext& context) {
    log.append(verifyProgressLine(r.oracleName, 0));
    std::atomic<long long> sourceRows{0};
    long long shownRows = 0;
    auto showProgress = [&] {
        const long long n = sourceRows.load(std::memory_order_relaxed);
        if (n != shownRows) {
            shownRows = n;
            log.replaceLast(verifyProgressLine(r.oracleName, n));
        }
        pace(context);
    };
    auto end = [&](const std::string& outcome) {
        log.replaceLast(verifyProgressLine(r.oracleName, sourceRows.load()) + "..." + outcome);
    };
    try {
        const Plan plan = makePlan(r);

        // Both sides at once: the source on a thread of its own, the target here.
        std::atomic<bool> stop{false};
        struct StopOnExit {
            std::atomic<bool>& stop;
            ~StopOnExit() { stop = true; }
        };
        RowDigest targetDigest;
        RowDigest sourceDigest;
        {
            std::future<RowDigest> sourceSide = std::async(std::launch::async, [&] {
                RowReader reader(r.source.query(plan.sourceQuery), plan, true);
                return digestOf(reader, [&](long long rows) {
                    sourceRows.store(rows, std::memory_order_relaxed);
                    return !stop.load(std::memory_order_relaxed);
                });
            });
            StopOnExit stopOnExit{stop};  // an error here ends the source side too
            RowReader reader(r.target.streamQuery(plan.targetQuery), plan, false);
            targetDigest = digestOf(reader, [&](long long rows) {
                if (rows % kProgressRows == 0)
                    showProgress();
                return true;
            });
            while (sourceSide.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                showProgress();
            sourceDigest = sourceSide.get();
        }
        // The rows the copy set aside are not in the target, and are not looked for there.
        for (const std::string& text : r.asideHashes) {
            if (const std::optional<RowHash> hash = hashOfText(text))
                sourceDigest.remove(*hash);
        }
        showProgress();

        if (sourceDigest == targetDigest) {
            end("Done");
            return std::nullopt;
        }
        const Key key = findKey(r.target, r.mySqlName, plan);
        if (key.columns.empty() && r.merged) {
            const std::string reason =
                "cannot be verified: the rows were merged into a table that held rows already, "
                "and it has no primary or unique key to find them by";
            end(reason);
            return reason;
        }
        std::vector<std::string> found;
        if (!key.columns.empty())
            found = differingRows(r, plan, key, context);
        if (key.nullable && found.size() <= kMostListedDifferences) {
            NullKeyOutcome nullKeys =
                nullKeyRows(r, plan, key, context, kMostListedDifferences + 1 - found.size());
            if (nullKeys.tooMany && found.empty()) {
                const std::string reason = "cannot be verified: " + *nullKeys.tooMany;
                end(reason);
                return reason;
            }
            found.insert(found.end(), nullKeys.found.begin(), nullKeys.found.end());
        }
        // After a merge the target may hold rows of its own: every source row is there.
        if (r.merged && found.empty()) {
            end("Done");
            return std::nullopt;
        }
        const std::string reason =
            !r.merged && sourceDigest.rows() != targetDigest.rows()
                ? "differs: the target holds " + rowsText(targetDigest.rows())
                : "differs: the contents differ";
        end(reason);
        for (size_t i = 0; i < found.size() && i < kMostListedDifferences; ++i)
            log.append("  " + found[i]);
        if (found.size() > kMostListedDifferences)
            log.append("  (further rows differ)");
        return reason;
    } catch (const Abort& e) {
        // As a Stop in the middle of a copy: the line shows how far it got, and the run
        // decides what comes next (its closing lines after a signal, a silent end after
        // a confirmed Stop).
        log.append(e.what());
        return e.what();
    } catch (const Error& e) {
        end("failed: " + std::string(e.what()));
        return e.what();
    }
}

}  // namespace qm::engine
