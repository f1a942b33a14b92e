#include "engine/target_tables.h"

#include "engine/sql_text.h"
#include "engine/type_map.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// The error `work` raises; nothing when it succeeds.
template <typename Work>
std::optional<StepFailure> failureOf(Work&& work) {
    try {
        work();
    } catch (const LockWaitTimeout& e) {
        return StepFailure{e.what(), true};
    } catch (const Error& e) {
        return StepFailure{e.what()};
    }
    return std::nullopt;
}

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

void TargetTables::copyToClipboard(const std::string& text) {
    statement = text::splitLines(text);
    clipboard_.setText(text);
}

bool TargetTables::exists(db::ClientDataSet& mysqldata, const std::string& mySqlName) {
    mysqldata.close();
    mysqldata.dataSet().commandText =
        "show tables like '" + mysqlLiteral(likeExactly(mySqlName)) + "'";
    mysqldata.open();
    const bool exists = !mysqldata.dataSet().eof();
    mysqldata.close();
    return exists;
}

std::optional<StepFailure> TargetTables::drop(db::SqlDataSet& mysqlexec,
                                              const std::string& mySqlName) {
    return failureOf([&] { executeStatement(mysqlexec, "drop table " + mysqlName(mySqlName)); });
}

std::optional<StepFailure> TargetTables::create(db::ClientDataSet& oracledata,
                                                db::SqlDataSet& mysqlexec,
                                                const std::string& oracleName,
                                                const std::string& mySqlName,
                                                const std::string& charset) {
    return failureOf([&] {
        statement.clear();
        db::SqlDataSet& dict = oracledata.dataSet();
        dict.close();
        dict.commandText = "select * from user_tab_columns where table_name = '" +
                           oracleLiteral(oracleName) + "' order by column_id";
        dict.open();
        statement = {"Create table " + mysqlName(mySqlName) + " ("};
        dict.first();
        while (!dict.eof()) {
            std::string line = mysqlName(dict.fieldByName("column_name").toText());
            line += mysqlTypeText({dict.fieldByName("data_type").toText(),
                                   optionalInteger(dict.fieldByName("data_length")),
                                   optionalInteger(dict.fieldByName("data_precision")),
                                   optionalInteger(dict.fieldByName("data_scale"))});
            dict.next();
            if (!dict.eof())
                line += " , ";
            statement.push_back(std::move(line));
        }
        statement.push_back(")");
        if (!charset.empty())
            statement.push_back(" DEFAULT CHARSET=" + charset);
        const std::string statement = statementText();
        mysqlexec.close();
        mysqlexec.commandText = statement;
        copyToClipboard(statement);
        mysqlexec.execSQL();
    });
}

std::vector<std::string> TargetTables::createIndexes(db::ClientDataSet& oracledata,
                                                     db::SqlDataSet& mysqlexec,
                                                     const std::string& oracleName,
                                                     const std::string& mySqlName) {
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
        std::string head;     // "[UNIQUE ]index `NAME`"
        std::string columns;  // "`C1`,`C2`"
    };
    std::vector<Index> indexes;
    while (!dict.eof()) {
        const std::string column = mysqlName(dict.fieldByName("Column_name").toText());
        if (isOne(dict.fieldByName("Seq_in_index")) || indexes.empty()) {
            const db::Value& uniqueness = dict.fieldByName("uniqueness");
            const bool unique = !uniqueness.isNull() && uniqueness.toText() == "UNIQUE";
            indexes.push_back({std::string(unique ? "UNIQUE " : "") + "index " +
                                   mysqlName(dict.fieldByName("key_name").toText()),
                               column});
        } else {
            indexes.back().columns += "," + column;
        }
        dict.next();
    }
    dict.close();

    std::vector<std::string> failures;
    for (const Index& index : indexes) {
        if (std::optional<StepFailure> failure = failureOf([&] {
                executeStatement(mysqlexec, "create " + index.head + " on " + mysqlName(mySqlName) +
                                                " (" + index.columns + ")");
            }))
            failures.push_back(std::move(failure->message));
    }
    return failures;
}

}  // namespace qm::engine
