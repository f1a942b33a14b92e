/*
 * Works out which rows and columns of each Oracle table are copied, and under which MySQL names
 * and types. copyShapingOf turns the option lines into a CopyShaping keyed by exact Oracle names,
 * checkShaping holds it against the real schema, and the functions after it put one table's part
 * into queries and log lines. Options that clash end in refuse, whose Error names where the option
 * came from. A null TableShaping stands for a table without such options, though type rules still
 * reach its columns.
 */
#include "engine/table_shaping.h"

#include <algorithm>

#include "engine/sql_text.h"
#include "engine/target_tables.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

[[noreturn]] void refuse(const CopyOption& option, const std::string& why) {
    throw Error("Table option " + option.origin + ": " + why);
}

// "table T" or "column C of table T", for messages.
std::string subject(const CopyOption& option) {
    return option.column.empty() ? "table " + option.table
                                 : "column " + option.column + " of table " + option.table;
}

// Where each option of a table or column was given first, to refuse a second one.
class Given {
public:
    // What is given is part of the key, so a new name and a type for one column go together, while
    // a second type is refused. On a repeat, emplace keeps the first origin, which the message
    // then quotes.
    void take(const CopyOption& option, const char* what) {
        const auto [at, fresh] = origins_.emplace(
            std::tuple{std::string(what), option.table, option.column}, option.origin);
        if (!fresh)
            refuse(option, subject(option) + " has a " + what + " " + at->second + " already");
    }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> origins_;
};

// The option's table name as it is written in the catalogue under another letter case, for
// the message: names are exact.
std::string caseHint(const std::string& name, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        // Asked only after an exact search has failed, so a name found here differs in letter case
        // alone.
        if (text::iequals(n, name))
            return " (names are exact: the source has " + n + ")";
    }
    return {};
}

}  // namespace

std::string TableShaping::mySqlColumn(const std::string& oracleColumn) const {
    const auto it = columnNames.find(oracleColumn);
    return it == columnNames.end() ? oracleColumn : it->second;
}

const std::string& filterOf(const TableShaping* table) {
    // The result is a reference, so a null table needs an empty string that outlives the call.
    static const std::string none;
    return table != nullptr ? table->filter : none;
}

// The pointer leads into tables, so it is good only while this CopyShaping and its entry exist.
const TableShaping* CopyShaping::of(const std::string& oracleTable) const {
    const auto it = tables.find(oracleTable);
    return it == tables.end() ? nullptr : &it->second;
}

CopyShaping copyShapingOf(const std::vector<OptionLine>& lines) {
    CopyShaping shaping;
    Given given;
    for (const OptionLine& line : lines)
        shaping.options.push_back(readOption(line));
    for (const CopyOption& option : shaping.options) {
        switch (option.kind) {
            case OptionKind::Filter:
                given.take(option, "filter");
                shaping.tables[option.table].filter = option.text;
                break;
            case OptionKind::LeaveOut:
                given.take(option, "leave_out");
                shaping.tables[option.table].leftOut.insert(option.column);
                break;
            case OptionKind::Rename:
                given.take(option, "new name");
                // Without a column the new name is the table's own. It goes to tableNames, so such
                // an option alone creates no entry in tables.
                if (option.column.empty())
                    shaping.tableNames[option.table] = option.text;
                else
                    shaping.tables[option.table].columnNames[option.column] = option.text;
                break;
            case OptionKind::ColumnType:
                given.take(option, "type");
                shaping.tables[option.table].columnTypes[option.column] = option.text;
                break;
            case OptionKind::TypeRule:
                // Rules are not checked for repeats: several may fit one column, and the order
                // kept here decides, since shapedColumns stops at the first match.
                shaping.rules.push_back({option.pattern, option.text});
                break;
        }
    }
    // A column left out has no name or type in MySQL: an option that gives one is a mistake.
    for (const CopyOption& option : shaping.options) {
        // This needs a second pass because the leave_out may come after the option it contradicts.
        // The first pass has already made the table's entry for these kinds, so the lookup below
        // adds none.
        const bool named = option.kind == OptionKind::Rename && !option.column.empty();
        if ((named || option.kind == OptionKind::ColumnType) &&
            shaping.tables[option.table].leftOut.contains(option.column))
            refuse(option, subject(option) + " is left out of the copy");
    }
    return shaping;
}

std::vector<SourceColumn> shapedColumns(std::vector<SourceColumn> columns,
                                        const TableShaping* table,
                                        const std::vector<TypeRuleEntry>& rules) {
    // Columns left out go first, so neither names nor types are worked out for them.
    if (table != nullptr)
        std::erase_if(columns, [table](const SourceColumn& c) { return !table->keeps(c.name); });
    for (SourceColumn& c : columns) {
        c.mySqlName = table != nullptr ? table->mySqlColumn(c.name) : c.name;
        if (table != nullptr) {
            if (const auto type = table->columnTypes.find(c.name);
                type != table->columnTypes.end()) {
                c.chosenType = type->second;
                c.typeChosen = true;
                // A type chosen for the column itself beats every rule, and only such a type sets
                // typeChosen.
                continue;
            }
        }
        for (const TypeRuleEntry& rule : rules) {
            // The first rule that fits wins, so a narrow pattern has an effect only ahead of a
            // wider one.
            if (typePatternMatches(rule.pattern, c.facts.dataType, c.facts.length,
                                   c.facts.precision, c.facts.scale)) {
                c.chosenType = rule.type;
                break;
            }
        }
    }
    return columns;
}

void checkShaping(const CopyShaping& shaping, const std::vector<std::string>& catalogue,
                  db::ClientDataSet& oracledata) {
    const std::set<std::string> tables(catalogue.begin(), catalogue.end());
    std::map<std::string, std::vector<SourceColumn>> columns;
    for (const CopyOption& option : shaping.options) {
        if (option.kind == OptionKind::TypeRule)
            continue;
        if (!tables.contains(option.table)) {
            refuse(option, "the Oracle schema has no table " + option.table +
                               caseHint(option.table, catalogue));
        }
        if (option.column.empty())
            continue;
        // The columns are read once per table, however many options name it. The map ends up
        // holding only tables that have an option on a column, which the second half relies on.
        auto [at, fresh] = columns.try_emplace(option.table);
        if (fresh)
            at->second = readSourceColumns(oracledata, option.table);
        std::vector<std::string> names;
        for (const SourceColumn& c : at->second)
            names.push_back(c.name);
        if (std::find(names.begin(), names.end(), option.column) == names.end()) {
            refuse(option, "table " + option.table + " has no column " + option.column +
                               caseHint(option.column, names));
        }
    }
    // Every shaped table keeps a column, and no two of its columns take one MySQL name
    // (MySQL compares column names without letter case).
    for (const auto& [T, table] : shaping.tables) {
        const auto it = columns.find(T);
        // A table with just a filter or a new name for itself was never read, and has no column
        // change to check.
        if (it == columns.end())
            continue;
        // No rules are passed, since only the names matter here.
        const std::vector<SourceColumn> shaped = shapedColumns(it->second, &table, {});
        // This always finds an option: the table is in columns only because one of its options
        // named a column. That is why origin is dereferenced without a test.
        const auto origin =
            std::find_if(shaping.options.begin(), shaping.options.end(),
                         [&T](const CopyOption& o) { return o.table == T && !o.column.empty(); });
        if (shaped.empty())
            refuse(*origin, "every column of table " + T + " is left out");
        std::map<std::string, std::string> taken;  // upper-case MySQL name -> Oracle name
        for (const SourceColumn& c : shaped) {
            // If A is renamed to b in a table that also has B, both become the key B, and the
            // second one is refused.
            const auto [first, fresh] = taken.emplace(text::toUpperAscii(c.mySqlName), c.name);
            if (fresh)
                continue;
            // The message points at a rename of either column where there is one. Names such as a
            // and A can clash without a rename, and then the table's first column option is named.
            const auto renamed = std::find_if(
                shaping.options.begin(), shaping.options.end(), [&](const CopyOption& o) {
                    return o.kind == OptionKind::Rename && o.table == T &&
                           (o.column == c.name || o.column == first->second);
                });
            refuse(renamed != shaping.options.end() ? *renamed : *origin,
                   "columns " + first->second + " and " + c.name + " of table " + T +
                       " would both be " + c.mySqlName + " in MySQL");
        }
    }
}

std::string sourceColumnList(const std::vector<std::string>& columns, const TableShaping* table) {
    // The names listed are the Oracle ones in the order of columns, so a new name plays no part in
    // this list. It would be empty if every column were left out, which checkShaping refuses.
    if (!namesColumns(table))
        return "*";
    std::string list;
    for (const std::string& c : columns) {
        if (!table->keeps(c))
            continue;
        if (!list.empty())
            list += ",";
        list += oracleName(c);
    }
    return list;
}

std::string rowConditions(const TableShaping* table, const std::string& condition) {
    const std::string filter = table != nullptr ? table->filter : std::string();
    if (filter.empty() && condition.empty())
        return {};
    if (filter.empty())
        return " where (" + condition + ")";
    if (condition.empty())
        return " where (" + filter + ")";
    // The parentheses keep an "or" within its own part: a=1 or b=2 joined bare to id<5 would be
    // read as a=1 or (b=2 and id<5), and let rows outside the range through.
    return " where (" + filter + ") and (" + condition + ")";
}

std::vector<std::string> shapingLines(const std::string& oracleTable, const std::string& mySqlTable,
                                      const TableShaping* table) {
    std::vector<std::string> lines;
    if (table == nullptr)
        return lines;
    if (!table->filter.empty())
        lines.push_back("Rows of table " + oracleTable + " where " + table->filter);
    for (const std::string& c : table->leftOut)
        lines.push_back("Column " + c + " of table " + oracleTable + " is left out");
    for (const auto& [from, to] : table->columnNames) {
        lines.push_back("Column " + from + " of table " + oracleTable + " is " + to + " in " +
                        mySqlTable);
    }
    for (const auto& [c, type] : table->columnTypes)
        lines.push_back("Column " + c + " of table " + oracleTable + " is" + type + " as chosen");
    return lines;
}

}  // namespace qm::engine
