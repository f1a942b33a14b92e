/*
 * Builds the script in one pass over the plan's tables, then adds the foreign keys. Script gathers
 * the lines: statements get their semicolon there, and notes become comment lines. The definitions
 * are worked out from the Oracle dictionary, and MySQL is asked only whether a table exists. The
 * tables that get a CREATE TABLE are remembered by Oracle name, and that set decides at the end
 * which foreign keys can be made.
 */
#include "engine/ddl_script.h"

#include <set>

#include "engine/kept_constraints.h"
#include "engine/sql_text.h"
#include "engine/target_tables.h"

namespace qm::engine {

namespace {

// A comment line; a line break in the text (a name or an expression from the source) would
// end the comment, so it becomes a blank.
std::string comment(std::string text) {
    // Each break character is replaced by itself, so "a\r\nb" gives "-- a", two blanks and "b".
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return "-- " + text;
}

class Script {
public:
    // One statement spread over several lines: only the last gets the semicolon, so "create table
    // t (", "a int", ")" ends in ");". `lines` must not be empty, or the semicolon would land on
    // the line before.
    void statement(const std::vector<std::string>& lines) {
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        lines_.back() += ";";
    }
    void statement(const std::string& sql) { lines_.push_back(sql + ";"); }
    void note(const std::string& text) { lines_.push_back(comment(text)); }
    void blank() { lines_.emplace_back(); }
    // Moves the lines out, so it is the last call on a Script.
    std::vector<std::string> take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> ddlScript(const RunPlan& plan, TableWorkspace& window) {
    const TableSettings& settings = plan.table;
    // Stays null when constraints are not kept or no table is planned. Both foreign_key_checks
    // statements depend on it, so the checks are switched off and on again as a pair.
    std::shared_ptr<const KeptConstraints> kept;
    if (settings.keepConstraints && !plan.tables.empty())
        kept = readKeptConstraints(plan.tables, settings.charset, settings.shaping.get(), window);
    Script script;
    script.note(
        "The statements a run of these settings sends to MySQL, in its order, as a "
        "definitions-only run makes the tables; written by Quillmere, not executed.");
    // The names, comments and defaults are UTF-8, as the run's own session speaks it.
    script.statement("set names utf8mb4");
    // Tables that foreign keys of an earlier run refer to are dropped all the same.
    if (kept)
        script.statement("set foreign_key_checks = 0");
    script.blank();
    for (const std::string& T : plan.missing)
        script.note("Table " + T + " is not in the Oracle schema: not converted");
    // Oracle names, not MySQL ones. Refused tables and those left as they are never get in.
    std::set<std::string> created;
    for (const PlannedTable& t : plan.tables) {
        const std::string& N = t.mySqlName;
        if (t.refusal) {
            script.note(*t.refusal);
            script.blank();
            continue;
        }
        const TableShaping* shaping = shapingOf(settings.shaping.get(), t.oracleName);
        for (const std::string& line : shapingLines(t.oracleName, N, shaping))
            script.note(line);
        // Overwrite needs no look at MySQL, since IF EXISTS covers both cases; only Merge and Skip
        // ask.
        if (settings.mode == ExistingTable::Overwrite) {
            script.statement("drop table if exists " + mysqlName(N));
        } else if (window.tables.exists(window.mysqldata, N)) {
            script.note("Table " + N + " is in MySQL: " +
                        (settings.mode == ExistingTable::Merge ? "Merge" : "Skip") +
                        " leaves it as it is");
            script.blank();
            continue;
        }
        TableDefinition definition = defineTargetTable(
            targetColumns(window.oracledata, t.oracleName, settings.shaping.get()), t.oracleName, N,
            settings.charset, kept.get(), settings.shaping.get());
        script.statement(definition.lines);
        created.insert(t.oracleName);
        for (const std::string& note : definition.notes)
            script.note(note);
        if (settings.indexesWanted) {
            std::vector<std::string> notCarried;
            for (const std::string& sql :
                 indexStatements(window.oracledata, t.oracleName, N, definition.keyIndexes, shaping,
                                 &notCarried))
                script.statement(sql);
            for (const std::string& note : notCarried)
                script.note(note);
        }
        for (const LateConstraint& c : definition.afterRows)
            script.statement(c.sql);
        script.blank();
    }
    // Foreign keys wait until every table has been written, because a table may refer to one that
    // comes later in the plan.
    if (kept) {
        LogLines notes;
        for (const ForeignKey* fk : keysToMake(kept->foreignKeys, created, created, notes))
            script.statement(foreignKeyStatement(*fk));
        for (const std::string& note : notes.lines)
            script.note(note);
        script.statement("set foreign_key_checks = 1");
    }
    return script.take();
}

}  // namespace qm::engine
