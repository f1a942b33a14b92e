/*
 * Carries an Oracle table's structure over to MySQL: dictionary rows are read into source columns,
 * shaped by the options, turned into a definition and run as DDL. Creation goes through
 * readSourceColumns, targetColumns and defineTargetTable in that order; indexes take their own
 * path, from the dictionary through indexStatements to one statement each. The drop, create and
 * index statements run inside failureOf, which turns an Error into a returned value that the
 * caller can log before going on, while the existence test lets its errors out. The text of a
 * creation is kept in `statement` and put on the clipboard.
 */
#include "engine/target_tables.h"

#include <algorithm>

#include "engine/sql_text.h"
#include "engine/type_map.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// The error `work` raises; nothing when it succeeds.
template <typename Work>
std::optional<StepFailure> failureOf(Work&& work) {
    // The lock wait has its own handler ahead of the general one because only it sets the flag on
    // which prepareTable gives the table up at once. Exceptions of other types pass through to the
    // caller.
    try {
        work();
    } catch (const LockWaitTimeout& e) {
        return StepFailure{e.what(), true};
    } catch (const Error& e) {
        return StepFailure{e.what()};
    }
    return std::nullopt;
}

// Null stays apart from 0 by giving nullopt. Text must be a whole number to its last character: "
// 10 " gives 10, but for "10.5" stoll stops after 2 of 4 characters, which is an error, as are
// empty text and a number too large for long long.
std::optional<int64_t> optionalInteger(const db::Value& v) {
    if (v.isNull())
        return std::nullopt;
    if (v.kind() == db::Value::Kind::Integer)
        return v.asInteger();
    const std::string t = text::trim(v.toText());
    try {
        size_t used = 0;
        const long long n = std::stoll(t, &used);
        if (used == t.size())
            return n;
    } catch (const std::exception&) {
    }
    throw Error("The data dictionary gave '" + t + "' where a whole number was expected");
}

// Text is compared as a double, so "1" and "1.0" both count. Text that does not start with a
// number answers false, where optionalInteger would throw.
bool isOne(const db::Value& v) {
    if (v.isNull())
        return false;
    if (v.kind() == db::Value::Kind::Integer)
        return v.asInteger() == 1;
    const std::string t = text::trim(v.toText());
    try {
        return std::stod(t) == 1.0;
    } catch (const std::exception&) {
        return false;
    }
}

void executeStatement(db::SqlDataSet& mysqlexec, const std::string& sql) {
    mysqlexec.close();
    mysqlexec.commandText = sql;
    mysqlexec.execSQL();
}

}  // namespace

// The statistics view has a row for each column of an index, so the sum counts an index's nullable
// columns. A unique index over one NOT NULL and one nullable column sums to 1 and is passed over;
// a primary key sums to 0. One such index is enough, hence the limit.
bool hasClusteredKey(db::Session& mysql, const std::string& mySqlName) {
    const std::unique_ptr<db::Cursor> keys = mysql.query(
        "select index_name from information_schema.statistics where table_schema = database() "
        "and table_name = '" +
        mysqlLiteral(mySqlName) +
        "' and non_unique = 0 group by index_name having sum(nullable = 'YES') = 0 limit 1");
    return keys->fetch();
}

std::string TargetTables::statementText() const {
    return text::join(statement, "\r\n");
}

// Replaces `statement` too, so that statementText gives back what the clipboard was handed.
void TargetTables::copyToClipboard(const std::string& text) {
    statement = text::splitLines(text);
    clipboard_.setText(text);
}

bool TargetTables::exists(db::ClientDataSet& mysqldata, const std::string& mySqlName) {
    mysqldata.close();
    // LIKE takes a pattern in which "_" stands for any one character: a plain A_B would also find
    // a table AXB. The name is therefore made an exact pattern first and quoted as a literal after
    // that.
    mysqldata.dataSet().commandText =
        "show tables like '" + mysqlLiteral(likeExactly(mySqlName)) + "'";
    mysqldata.open();
    const bool exists = !mysqldata.dataSet().eof();
    mysqldata.close();
    return exists;
}

std::optional<StepFailure> TargetTables::drop(db::SqlDataSet& mysqlexec,
                                              const std::string& mySqlName, bool pastForeignKeys) {
    const std::string sql = "drop table " + mysqlName(mySqlName);
    return failureOf([&] {
        // MySQL refuses to drop a table that another table's foreign key refers to while its
        // foreign key checks are on. prepareTable asks for the way past them when the run keeps
        // constraints.
        if (!pastForeignKeys)
            executeStatement(mysqlexec, sql);
        else
            executeWithoutForeignKeyChecks(
                [&mysqlexec](const std::string& s) { executeStatement(mysqlexec, s); }, sql);
    });
}

std::vector<SourceColumn> readSourceColumns(db::ClientDataSet& oracledata,
                                            const std::string& oracleName) {
    db::SqlDataSet& dict = oracledata.dataSet();
    dict.close();
    dict.commandText = "select * from user_tab_columns where table_name = '" +
                       oracleLiteral(oracleName) + "' order by column_id";
    dict.open();
    // A sample source made before these were read has neither.
    std::optional<size_t> nullable;
    std::optional<size_t> dataDefault;
    for (size_t i = 0; i < dict.fieldCount(); ++i) {
        if (text::iequals(dict.fieldName(i), "nullable"))
            nullable = i;
        else if (text::iequals(dict.fieldName(i), "data_default"))
            dataDefault = i;
    }
    std::vector<SourceColumn> columns;
    dict.first();
    while (!dict.eof()) {
        // A length, precision or scale that is null in the dictionary stays nullopt: Oracle gives
        // no precision for a plain NUMBER, which is not the same as a precision of 0.
        SourceColumn c{dict.fieldByName("column_name").toText(),
                       {dict.fieldByName("data_type").toText(),
                        optionalInteger(dict.fieldByName("data_length")),
                        optionalInteger(dict.fieldByName("data_precision")),
                        optionalInteger(dict.fieldByName("data_scale"))},
                       true,
                       {}};
        // Only an explicit "N" makes the column NOT NULL; a null or a missing dictionary field
        // leaves it nullable.
        if (nullable)
            c.nullable = dict.field(*nullable).isNull() || dict.field(*nullable).toText() != "N";
        if (dataDefault && !dict.field(*dataDefault).isNull())
            c.dataDefault = dict.field(*dataDefault).toText();
        columns.push_back(std::move(c));
        dict.next();
    }
    dict.close();
    return columns;
}

std::vector<SourceColumn> targetColumns(db::ClientDataSet& oracledata,
                                        const std::string& oracleName, const CopyShaping* shaping) {
    // The type rules go along even when no option names this table, since they apply to the
    // columns of every table.
    return shapedColumns(readSourceColumns(oracledata, oracleName), shapingOf(shaping, oracleName),
                         shaping != nullptr ? shaping->rules : std::vector<TypeRuleEntry>{});
}

// Works on its arguments alone and sends nothing to either database. `columns` are expected as
// targetColumns returns them, already shaped.
TableDefinition defineTargetTable(std::vector<SourceColumn> columns, const std::string& oracleName,
                                  const std::string& mySqlName, const std::string& charset,
                                  const KeptConstraints* kept, const CopyShaping* shaping) {
    const TableShaping* table = shapingOf(shaping, oracleName);
    TableShape shape{oracleName, mySqlName, std::move(columns), charset};
    if (table != nullptr)
        shape.leftOut = table->leftOut;
    if (kept != nullptr) {
        shape.constraints = &kept->schema;
        shape.exactText = kept->exactText;
        const auto types = kept->foreignKeys.typeOverrides.find(oracleName);
        if (types != kept->foreignKeys.typeOverrides.end())
            shape.typeOverrides = types->second;
        // MySQL does not accept a check on a column that a foreign key's referential action uses.
        // The child columns of this table's keys with such an action are gathered for defineTable:
        // a CASCADE key on DEPT_ID adds DEPT_ID, a NO ACTION key adds nothing.
        if (kept->checksApartFromKeyActions) {
            for (const ForeignKey& fk : kept->foreignKeys.keys) {
                if (fk.childTable == oracleName && fk.deleteRule != "NO ACTION") {
                    shape.referentialActionColumns.insert(shape.referentialActionColumns.end(),
                                                          fk.childColumns.begin(),
                                                          fk.childColumns.end());
                }
            }
        }
    }
    TableDefinition made = defineTable(shape);
    // The notes on foreign keys follow those defineTable made itself, and the caller logs them in
    // that order.
    if (kept != nullptr) {
        const auto notes = kept->foreignKeys.notes.find(oracleName);
        if (notes != kept->foreignKeys.notes.end())
            made.notes.insert(made.notes.end(), notes->second.begin(), notes->second.end());
    }
    return made;
}

std::optional<StepFailure> TargetTables::create(
    db::ClientDataSet& oracledata, db::SqlDataSet& mysqlexec, const std::string& oracleName,
    const std::string& mySqlName, const std::string& charset, const KeptConstraints* kept,
    TableDefinition* definition, const CopyShaping* shaping) {
    return failureOf([&] {
        // Cleared before the dictionary is read, so that a failure there does not leave the
        // previous table's statement behind.
        statement.clear();
        TableDefinition made = defineTargetTable(targetColumns(oracledata, oracleName, shaping),
                                                 oracleName, mySqlName, charset, kept, shaping);
        // The lines are copied before `made` is moved from. The caller's definition is filled
        // before the statement runs, so it says nothing about success; the returned failure does.
        statement = made.lines;
        if (definition != nullptr)
            *definition = std::move(made);
        // This local hides the member of the same name, which copyToClipboard overwrites. The
        // clipboard is set before execution, so a statement that MySQL refuses can still be looked
        // at there.
        const std::string statement = statementText();
        mysqlexec.close();
        mysqlexec.commandText = statement;
        copyToClipboard(statement);
        mysqlexec.execSQL();
    });
}

// Builds the text only and runs nothing. The query gives a row for each index column, sorted by
// index and position, and consecutive rows are folded into one entry: I1/A/1, I1/B/2, I2/C/1
// become I1 on A,B and I2 on C.
std::vector<std::string> indexStatements(db::ClientDataSet& oracledata,
                                         const std::string& oracleName,
                                         const std::string& mySqlName,
                                         const std::vector<std::string>& leftOut,
                                         const TableShaping* shaping,
                                         std::vector<std::string>* notCarried) {
    db::SqlDataSet& dict = oracledata.dataSet();
    dict.close();
    dict.commandText =
        "select   i.index_name key_name,i.uniqueness,C.Column_Name Column_name,c.column_position  "
        "Seq_in_index  from   user_indexes   i,user_ind_columns   c   where   "
        "i.index_name=c.index_name   and   i.table_name='" +
        oracleLiteral(oracleName) + "'   order   by     i.index_name,c.column_position";
    dict.open();
    dict.first();

    struct Index {
        std::string name;                // Oracle's
        std::string head;                // "[UNIQUE ]index `NAME`"
        std::string columns;             // "`C1`,`C2`"
        std::string leftOutColumn = {};  // a column of it that the copy leaves out
    };
    std::vector<Index> indexes;
    while (!dict.eof()) {
        const std::string oracleColumn = dict.fieldByName("Column_name").toText();
        const std::string column =
            mysqlName(shaping != nullptr ? shaping->mySqlColumn(oracleColumn) : oracleColumn);
        // Position 1 starts a new index. The test for an empty list keeps back() below from being
        // called with no entry.
        if (isOne(dict.fieldByName("Seq_in_index")) || indexes.empty()) {
            const db::Value& uniqueness = dict.fieldByName("uniqueness");
            const bool unique = !uniqueness.isNull() && uniqueness.toText() == "UNIQUE";
            const std::string name = dict.fieldByName("key_name").toText();
            indexes.push_back(
                {name, std::string(unique ? "UNIQUE " : "") + "index " + mysqlName(name), column});
        } else {
            indexes.back().columns += "," + column;
        }
        if (shaping != nullptr && !shaping->keeps(oracleColumn) &&
            indexes.back().leftOutColumn.empty())
            indexes.back().leftOutColumn = oracleColumn;
        dict.next();
    }
    dict.close();

    std::vector<std::string> statements;
    for (const Index& index : indexes) {
        // `leftOut` holds Oracle index names here, not columns. These are skipped without a line
        // in `notCarried`, even when they also use a left-out column.
        if (std::find(leftOut.begin(), leftOut.end(), index.name) != leftOut.end())
            continue;
        // The whole index goes rather than just the column: a unique index on A,B cut down to A
        // would reject the rows (1,1) and (1,2).
        if (!index.leftOutColumn.empty()) {
            if (notCarried != nullptr) {
                notCarried->push_back("Not carried: index " + index.name + " of table " +
                                      oracleName + ": its column " + index.leftOutColumn +
                                      " is left out of the copy");
            }
            continue;
        }
        statements.push_back("create " + index.head + " on " + mysqlName(mySqlName) + " (" +
                             index.columns + ")");
    }
    return statements;
}

// Each statement fails on its own, so one bad index does not stop the next. Reading the dictionary
// is outside failureOf, and its errors are thrown to the caller.
std::vector<std::string> TargetTables::createIndexes(
    db::ClientDataSet& oracledata, db::SqlDataSet& mysqlexec, const std::string& oracleName,
    const std::string& mySqlName, const std::vector<std::string>& leftOut,
    const TableShaping* shaping, std::vector<std::string>* notCarried) {
    std::vector<std::string> failures;
    for (const std::string& sql :
         indexStatements(oracledata, oracleName, mySqlName, leftOut, shaping, notCarried)) {
        if (std::optional<StepFailure> failure =
                failureOf([&] { executeStatement(mysqlexec, sql); }))
            failures.push_back(std::move(failure->message));
    }
    return failures;
}

}  // namespace qm::engine
