#include "engine/verify_rows.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "db/value_fit.h"
#include "engine/row_digest.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

constexpr long long kProgressRows = 1000;

// The columns compared: each source column that the target has, with the target's
// description of it (the copy matches names without regard to letter case).
struct Plan {
    std::vector<size_t> sourceFields;       // positions in the source's "select *"
    std::vector<std::string> sourceNames;   // their Oracle names
    std::vector<db::Column> targetColumns;  // the target's columns, same order
    std::string sourceQuery;                // the copy's row query
    std::string targetQuery;                // the compared columns of the target
};

Plan makePlan(const VerifyRequest& r) {
    Plan p;
    p.sourceQuery = "select * from " + oracleName(r.oracleName);
    const std::unique_ptr<db::Cursor> target =
        r.target.query("select * from " + mysqlName(r.mySqlName) + " where 1=0");
    const std::unique_ptr<db::Cursor> source = r.source.query(p.sourceQuery + " where 1=0");
    const std::vector<db::Column>& sourceColumns = source->columns();
    std::vector<std::string> selected;
    for (size_t i = 0; i < sourceColumns.size(); ++i) {
        for (const db::Column& t : target->columns()) {
            if (text::iequals(t.name, sourceColumns[i].name)) {
                p.sourceFields.push_back(i);
                p.sourceNames.push_back(sourceColumns[i].name);
                p.targetColumns.push_back(t);
                selected.push_back(mysqlName(t.name));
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

// A key of the target on compared columns: the primary key, or else a unique one; the
// positions of its columns among the compared columns. Empty when there is none.
std::vector<size_t> findKey(db::Session& target, const std::string& table, const Plan& plan) {
    const std::unique_ptr<db::Cursor> keys = target.query(
        "select index_name, column_name from information_schema.statistics where table_schema = "
        "database() and table_name = '" +
        mysqlLiteral(table) +
        "' and non_unique = 0 order by index_name = 'PRIMARY' desc, index_name, seq_in_index");
    std::string current;
    std::vector<size_t> key;
    bool usable = false;
    auto finished = [&] { return usable && !key.empty(); };
    while (keys->fetch()) {
        const std::string index = keys->value(0).toText();
        const std::string column = keys->value(1).toText();
        if (index != current) {
            if (finished())
                return key;
            current = index;
            key.clear();
            usable = true;
        }
        bool found = false;
        for (size_t j = 0; j < plan.targetColumns.size() && !found; ++j) {
            if (text::iequals(plan.targetColumns[j].name, column)) {
                key.push_back(j);
                found = true;
            }
        }
        usable = usable && found;
    }
    return finished() ? key : std::vector<size_t>{};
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

// Both sides in key order, side by side: the rows that differ, up to the limit and one
// more (to tell that there are more).
std::vector<std::string> differingRows(const VerifyRequest& r, const Plan& plan,
                                       const std::vector<size_t>& key,
                                       const VerifyContext& context) {
    std::vector<std::string> sourceOrder;
    std::vector<std::string> targetOrder;
    for (size_t j : key) {
        // NULLs first on both sides: MySQL puts them first, Oracle last unless told.
        sourceOrder.push_back(oracleName(plan.sourceNames[j]) + " nulls first");
        const std::string name = mysqlName(plan.targetColumns[j].name);
        targetOrder.push_back(sortsAsBytes(plan.targetColumns[j]) ? "cast(" + name + " as binary)"
                                                                  : name);
    }
    RowReader source(r.source.query(plan.sourceQuery + " order by " + text::join(sourceOrder, ",")),
                     plan, true);
    RowReader target(
        r.target.streamQuery(plan.targetQuery + " order by " + text::join(targetOrder, ",")), plan,
        false);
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
        showProgress();

        if (sourceDigest == targetDigest) {
            end("Done");
            return std::nullopt;
        }
        const std::vector<size_t> key = findKey(r.target, r.mySqlName, plan);
        if (key.empty() && r.merged) {
            const std::string reason =
                "cannot be verified: the rows were merged into a table that held rows already, "
                "and it has no primary or unique key to find them by";
            end(reason);
            return reason;
        }
        const std::vector<std::string> found =
            key.empty() ? std::vector<std::string>{} : differingRows(r, plan, key, context);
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
