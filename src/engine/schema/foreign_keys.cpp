/*
 * Decides which of the Oracle foreign keys can be made in MySQL, gives the columns at both ends
 * types that fit together, and creates the keys once the rows are in. planForeignKeys works from
 * the source's constraints and columns alone; its type overrides have to be applied when the
 * tables are made, or the later statements meet columns that don't match. createForeignKeys then
 * takes the same plan, narrows it to the tables that were created and filled, looks for child rows
 * without a parent, and alters the tables one key at a time. A key that is left out in planning
 * gets a note under its child table; one that fails later is logged and returned under that
 * table's name.
 */
#include "engine/schema/foreign_keys.h"

#include <algorithm>
#include <memory>

#include "engine/schema/key_types.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

const RunTable* plannedNamed(const std::vector<RunTable>& tables, const std::string& name) {
    for (const RunTable& t : tables) {
        if (t.oracleName == name)
            return &t;
    }
    return nullptr;
}

// Looks by the source's name, not the MySQL one. The pointer goes into the caller's vector, so
// that vector must stay alive and unchanged while it is used.
const SourceColumn* columnNamed(const std::vector<SourceColumn>& columns, const std::string& name) {
    for (const SourceColumn& c : columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// Good for one call of plan(), which moves the result out. It holds its arguments by reference, so
// they must outlive it.
class Planner {
public:
    Planner(const SourceConstraints& schema, const std::vector<RunTable>& tables,
            const ColumnsOf& columnsOf)
        : schema_(schema), tables_(tables), columnsOf_(columnsOf) {}

    ForeignKeyPlan plan() {
        // Identity columns come first, because shareTypes starts from the overrides they leave: a
        // key that refers to an identity column then sees bigint and not the decimal it replaced.
        for (const RunTable& t : tables_)
            identityType(t);
        for (const RunTable& t : tables_) {
            for (const SourceConstraint& k : schema_.of(t.oracleName)) {
                if (k.type == 'R')
                    consider(t, k);
            }
        }
        // Types are shared after the keys of all tables are collected, as one column can be in
        // several keys and has to suit them together.
        shareTypes();
        return std::move(plan_);
    }

private:
    void notCarried(const std::string& table, const std::string& key, const std::string& why) {
        plan_.notes[table].push_back("Not carried: foreign key " + key + " of table " + table +
                                     ": " + why);
    }

    // Columns are fetched once per table and kept. shareTypes holds pointers into two tables'
    // columns at a time; they stay valid because adding an entry to a std::map does not move the
    // others.
    const std::vector<SourceColumn>& columns(const std::string& table) {
        auto it = columns_.find(table);
        if (it == columns_.end())
            it = columns_.emplace(table, columnsOf_(table)).first;
        return it->second;
    }

    void consider(const RunTable& child, const SourceConstraint& k) {
        const std::string& T = child.oracleName;
        if (!k.enabled) {
            notCarried(T, k.name, "it is disabled in Oracle");
            return;
        }
        // A parent key of another owner is not looked up at all. The null result then selects the
        // message about the schema below, while a key that is found but whose table isn't planned
        // gets the one about the run.
        const SourceConstraint* parentKey =
            k.parentOwner == k.owner ? schema_.find(k.owner, k.parentConstraint) : nullptr;
        const RunTable* parent = parentKey ? plannedNamed(tables_, parentKey->table) : nullptr;
        if (parent == nullptr) {
            notCarried(T, k.name,
                       parentKey ? "its parent table " + parentKey->table + " is not in this run"
                                 : "its parent key " + k.parentOwner + "." + k.parentConstraint +
                                       " is not in this schema");
            return;
        }
        // The columns pair up by position, and shareTypes reads parentColumns with the child's
        // index, so unequal lists would run past the end.
        if (k.columns.empty() || k.columns.size() != parentKey->columns.size()) {
            notCarried(T, k.name, "the dictionary lists its columns unlike its parent key's");
            return;
        }
        // The key is still carried; the note tells that a child row stored before its parent
        // within one transaction, which Oracle can accept, is refused by MySQL.
        if (k.deferrable) {
            plan_.notes[T].push_back("Note: foreign key " + k.name + " of table " + T +
                                     " is deferrable in Oracle; MySQL checks it at once");
        }
        plan_.keys.push_back({k.name, T, parent->oracleName, child.mySqlName, parent->mySqlName,
                              k.columns, parentKey->columns,
                              k.deleteRule.empty() ? "NO ACTION" : k.deleteRule});
    }

    // An identity column that NUMBER(p) maps to decimal(p,0) becomes bigint when p fits in
    // it, so that it can be AUTO_INCREMENT, and it leads a key made with the table; the
    // keys that refer to it then share that type.
    void identityType(const RunTable& t) {
        const auto identity = schema_.identity.find(t.oracleName);
        if (identity == schema_.identity.end())
            return;
        const std::string& name = identity->second.column;
        // MySQL wants an AUTO_INCREMENT column at the front of an index. For an identity column
        // ID, a key (ID, LINE) will do and (LINE, ID) will not; a key that is disabled or not
        // validated does not count.
        const bool leadsKey =
            std::any_of(schema_.of(t.oracleName).begin(), schema_.of(t.oracleName).end(),
                        [&](const SourceConstraint& k) {
                            return (k.type == 'P' || k.type == 'U') && k.enabled && k.validated &&
                                   !k.columns.empty() && k.columns.front() == name;
                        });
        const SourceColumn* c = columnNamed(columns(t.oracleName), name);
        // A missing scale counts as -1 and so fails the test, as does a missing precision.
        // NUMBER(10) passes, while NUMBER(19) stays decimal because 19 nines are more than a
        // bigint can hold.
        if (!leadsKey || c == nullptr || c->facts.scale.value_or(-1) != 0 || !c->facts.precision ||
            *c->facts.precision > kBigintDigits)
            return;
        const std::string now = columnType(*c, {});
        if (c->typeChosen || now.find("decimal") == std::string::npos)
            return;
        // Types are carried as text with a leading space, ready to follow a column name; the
        // messages below rely on it too.
        plan_.typeOverrides[t.oracleName][name] = " bigint(22)";
        changes_[{t.oracleName, name}] = "Changed: column " + name + " of table " + t.oracleName +
                                         " is bigint(22) instead of" + now +
                                         ", to be AUTO_INCREMENT as its identity";
    }

    // Any number of 18 digits fits, as a signed bigint reaches 9223372036854775807, which has 19.
    static constexpr long long kBigintDigits = 18;

    // The type as planned so far, overrides included. It has to be asked anew after each widening,
    // since an earlier result may be out of date.
    std::string typeOf(const std::string& table, const SourceColumn& c) {
        const auto t = plan_.typeOverrides.find(table);
        return t == plan_.typeOverrides.end() ? columnType(c, {}) : columnType(c, t->second);
    }

    // Both ends of every key get one type; a key whose ends have none is dropped. Types only
    // widen, so the passes end.
    void shareTypes() {
        std::set<std::string> dropped;
        // One pass isn't enough for chains. With keys A to B and B to C, where C has the widest
        // type, the first pass widens B after A was compared with it, the second widens A, and the
        // third changes nothing and ends the loop.
        for (bool changed = true; changed;) {
            changed = false;
            for (ForeignKey& fk : plan_.keys) {
                if (dropped.contains(fk.name))
                    continue;
                for (size_t i = 0; i < fk.childColumns.size(); ++i) {
                    const SourceColumn* c = columnNamed(columns(fk.childTable), fk.childColumns[i]);
                    const SourceColumn* p =
                        columnNamed(columns(fk.parentTable), fk.parentColumns[i]);
                    // The plan's column list can lack a column that the constraint names. The key
                    // is dropped as a whole, since part of it would be a different rule.
                    if (c == nullptr || p == nullptr) {
                        notCarried(fk.childTable, fk.name,
                                   "it names a column that its MySQL table does not have: " +
                                       (c == nullptr ? fk.childColumns[i] : fk.parentColumns[i]));
                        dropped.insert(fk.name);
                        break;
                    }
                    const std::string ct = typeOf(fk.childTable, *c);
                    const std::string pt = typeOf(fk.parentTable, *p);
                    const std::optional<std::string> shared = sharedKeyType(ct, pt);
                    if (!shared) {
                        notCarried(fk.childTable, fk.name,
                                   "column " + c->name + " is" + ct + " in MySQL and its parent " +
                                       fk.parentTable + "." + p->name + pt +
                                       ", and no one type holds both");
                        dropped.insert(fk.name);
                        break;
                    }
                    // A chosen type is not overridden. If the shared type would need it to change,
                    // the key is given up instead; the child's end is tested first, so it is the
                    // one named when both are fixed.
                    const SourceColumn* fixed = c->typeChosen && !holds(ct, *shared)   ? c
                                                : p->typeChosen && !holds(pt, *shared) ? p
                                                                                       : nullptr;
                    if (fixed != nullptr) {
                        notCarried(fk.childTable, fk.name,
                                   "column " + fixed->name + " has the type chosen for it (" +
                                       text::trim(columnType(*fixed, {})) + "), and the key needs" +
                                       *shared + " at both ends");
                        dropped.insert(fk.name);
                        break;
                    }
                    // The MySQL names are filled in by position, and again on each pass with the
                    // same result. foreignKeyStatement needs them, so a key is ready for use only
                    // after this loop.
                    fk.childMySqlColumns.resize(fk.childColumns.size());
                    fk.parentMySqlColumns.resize(fk.childColumns.size());
                    fk.childMySqlColumns[i] = c->targetName();
                    fk.parentMySqlColumns[i] = p->targetName();
                    // The |= runs widen for both ends whatever changed already holds; a
                    // short-circuit || could skip the parent's end.
                    changed |= widen(fk, fk.childTable, *c, ct, *shared);
                    changed |= widen(fk, fk.parentTable, *p, pt, *shared);
                }
            }
        }
        // Dropped keys are removed after the passes, because the loops above walk this same list.
        // Their notes are written by then.
        std::erase_if(plan_.keys, [&](const ForeignKey& fk) { return dropped.contains(fk.name); });
        for (const auto& [column, line] : changes_)
            plan_.notes[column.first].push_back(line);
    }

    // Gives the column the shared type; true when that changed it. Two lengths of varchar
    // make a key as they are.
    static bool holds(const std::string& now, const std::string& shared) {
        // Apart from varchar the texts must be equal: decimal(5,0) does not hold decimal(10,0),
        // but varchar(10) and varchar(30) are left as they are.
        const bool bothVarchar =
            now.find("varchar") != std::string::npos && shared.find("varchar") != std::string::npos;
        return now == shared || bothVarchar;
    }

    bool widen(const ForeignKey& fk, const std::string& table, const SourceColumn& c,
               const std::string& now, const std::string& shared) {
        // False here is what lets the passes end: a column that already has the shared type counts
        // as no change.
        if (holds(now, shared))
            return false;
        plan_.typeOverrides[table][c.name] = shared;
        // The line replaces an earlier one for the same column and names the type before any
        // override. A column changed twice is thus reported once, from its first type to its last,
        // with the key that changed it last.
        changes_[{table, c.name}] = "Changed: column " + c.name + " of table " + table + " is" +
                                    shared + " instead of" + columnType(c, {}) +
                                    ", to match foreign key " + fk.name;
        return true;
    }

    const SourceConstraints& schema_;
    const std::vector<RunTable>& tables_;
    const ColumnsOf& columnsOf_;
    std::map<std::string, std::vector<SourceColumn>> columns_;
    std::map<std::pair<std::string, std::string>, std::string> changes_;
    ForeignKeyPlan plan_;
};

// The key's values of one child row that has no parent row, as "A = 1, B = 'x'"; nothing
// when every child row has its parent.
std::optional<std::string> orphan(const ForeignKey& fk, db::Session& mysql) {
    // The three texts grow together so that their columns stay in step. A row with a null in any
    // key column is passed over, as MySQL does not check such a row against the parent either.
    std::string select, present, match;
    for (size_t i = 0; i < fk.childColumns.size(); ++i) {
        const std::string c = "c." + mysqlName(fk.childMySqlColumns[i]);
        if (i > 0) {
            select += ',';
            present += " and ";
            match += " and ";
        }
        select += c;
        present += c + " is not null";
        match += "p." + mysqlName(fk.parentMySqlColumns[i]) + " = " + c;
    }
    const std::unique_ptr<db::Cursor> cursor =
        mysql.query("select " + select + " from " + mysqlName(fk.childMySql) + " c where " +
                    present + " and not exists (select 1 from " + mysqlName(fk.parentMySql) +
                    " p where " + match + ") limit 1");
    if (!cursor->fetch())
        return std::nullopt;
    std::string values;
    for (size_t i = 0; i < fk.childColumns.size(); ++i) {
        if (i > 0)
            values += ", ";
        // Values are read by position in the select list, which follows childColumns; the message
        // shows the Oracle names.
        values += fk.childColumns[i] + " = " + cursor->value(i).toText();
    }
    return values;
}

std::string deleteClause(const std::string& rule) {
    if (rule == "CASCADE")
        return " on delete cascade";
    if (rule == "SET NULL")
        return " on delete set null";
    // NO ACTION needs no clause, being what MySQL does by default.
    return "";
}

}  // namespace

std::string foreignKeyStatement(const ForeignKey& fk) {
    return "alter table " + mysqlName(fk.childMySql) + " add constraint " + mysqlName(fk.name) +
           " foreign key (" + mysqlNameList(fk.childMySqlColumns) + ") references " +
           mysqlName(fk.parentMySql) + " (" + mysqlNameList(fk.parentMySqlColumns) + ")" +
           deleteClause(fk.deleteRule);
}

// The pointers go into plan.keys, so the plan must outlive the result. The child has to be created
// by this run and complete; the parent need only be complete.
std::vector<const ForeignKey*> keysToMake(const ForeignKeyPlan& plan,
                                          const std::set<std::string>& created,
                                          const std::set<std::string>& complete, RunLog& log) {
    std::vector<const ForeignKey*> keys;
    for (const ForeignKey& fk : plan.keys) {
        if (!created.contains(fk.childTable))
            continue;  // a table the run did not create keeps what it has
        // When both tables are incomplete the message names the child, since the parent is chosen
        // just when the child is complete.
        if (!complete.contains(fk.childTable) || !complete.contains(fk.parentTable)) {
            const std::string& table =
                complete.contains(fk.childTable) ? fk.parentTable : fk.childTable;
            log.append("Not carried: foreign key " + fk.name + " of table " + fk.childTable +
                       ": table " + table + " does not hold all its rows");
            continue;
        }
        keys.push_back(&fk);
    }
    return keys;
}

ForeignKeyPlan planForeignKeys(const SourceConstraints& schema, const std::vector<RunTable>& tables,
                               const ColumnsOf& columnsOf) {
    return Planner(schema, tables, columnsOf).plan();
}

std::map<std::string, std::string> createForeignKeys(
    const ForeignKeyPlan& plan, const std::set<std::string>& created,
    const std::set<std::string>& complete, db::Session& mysql, RunLog& log,
    const std::function<bool()>& stopping,
    const std::function<bool(const ForeignKey&)>& madeMeanwhile) {
    std::map<std::string, std::string> failed;
    const std::vector<const ForeignKey*> keys = keysToMake(plan, created, complete, log);
    if (keys.empty())
        return failed;
    log.append("Create foreign keys... ");
    size_t made = 0;
    bool stopped = false;
    for (const ForeignKey* fk : keys) {
        // Once a stop is seen it holds for all the remaining keys without asking again. Each gets
        // the abort text under its child table, so none goes missing without a reason; keys made
        // before it remain.
        stopped = stopped || stopping();
        if (stopped) {
            failed.emplace(fk->childTable, Abort().what());
            continue;
        }
        std::optional<std::string> failure;
        try {
            // This has to come before the statement: with the server's checks off, a child row
            // without a parent would not stop the key from being made.
            if (const std::optional<std::string> values = orphan(*fk, mysql)) {
                failure = "Foreign key " + fk->name + " of table " + fk->childMySql +
                          " was not created: the row with " + *values +
                          " has no parent row in table " + fk->parentMySql +
                          " (the rows are stored)";
            } else {
                // The rows were just checked: the server need not copy the table to check
                // them again.
                executeWithoutForeignKeyChecks(
                    [&mysql](const std::string& sql) { mysql.execute(sql); },
                    foreignKeyStatement(*fk));
                ++made;
            }
        } catch (const Error& e) {
            // An error need not mean that the key is missing, so the caller, if it gave a function
            // for it, is asked whether the key is there after all. If so it counts as made and no
            // failure is logged.
            if (madeMeanwhile && madeMeanwhile(*fk)) {
                ++made;
                continue;
            }
            failure = "Foreign key " + fk->name + " of table " + fk->childMySql +
                      " was not created: " + e.what();
        }
        if (failure) {
            log.append(*failure);
            // emplace keeps the first failure of a child table. If two of its keys fail, the log
            // has both and the result the first.
            failed.emplace(fk->childTable, *failure);
        }
    }
    if (stopped)
        log.append(Abort().what());
    // When every key was made, no failure or stop line has been added, so the last line is still
    // the heading and can be replaced. Otherwise the total is added below those lines, as "3 of 5
    // created".
    if (made == keys.size())
        log.replaceLast("Create foreign keys...Done");
    else
        log.append("Create foreign keys..." + std::to_string(made) + " of " +
                   std::to_string(keys.size()) + " created");
    log.append("");
    return failed;
}

}  // namespace qm::engine
