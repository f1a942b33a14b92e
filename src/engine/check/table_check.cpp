#include "engine/check/table_check.h"

#include <algorithm>

#include "engine/kept_constraints.h"
#include "engine/sql_text.h"
#include "engine/target_tables.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

constexpr long long kProgressRows = 1000;

std::string oracleTypeText(const ColumnFacts& f) {
    if (f.precision)
        return f.dataType + "(" + std::to_string(*f.precision) + "," +
               std::to_string(f.scale.value_or(0)) + ")";
    if (f.dataType == "NUMBER" && f.scale)
        return "NUMBER(*," + std::to_string(*f.scale) + ")";
    if (f.dataType.find("CHAR") != std::string::npos || f.dataType == "RAW")
        return f.dataType + "(" + std::to_string(f.length.value_or(0)) + ")";
    return f.dataType;
}

// The columns of the table's first unique index (Oracle names), to name a row by; none when
// it has none.
std::vector<std::string> rowKeyColumns(db::Session& source, const std::string& table) {
    const std::unique_ptr<db::Cursor> cursor = source.query(
        "select c.index_name, c.column_name from user_indexes i, user_ind_columns c "
        "where i.table_name = '" +
        oracleLiteral(table) +
        "' and i.uniqueness = 'UNIQUE' and c.index_name = i.index_name "
        "order by c.index_name, c.column_position");
    std::vector<std::string> columns;
    std::string first;
    while (cursor->fetch()) {
        const std::string index = cursor->value(0).toText();
        if (first.empty())
            first = index;
        if (index != first)
            break;
        columns.push_back(cursor->value(1).toText());
    }
    return columns;
}

long long valueBytes(const db::Value& v) {
    switch (v.kind()) {
        case db::Value::Kind::Null:
            return 0;
        case db::Value::Kind::Integer:
        case db::Value::Kind::Double:
            return 8;
        default:
            return static_cast<long long>(v.asString().size());
    }
}

}  // namespace

size_t TableReport::misfits() const {
    return static_cast<size_t>(std::count_if(
        columns.begin(), columns.end(),
        [](const ColumnReport& c) { return c.misfit.has_value() || c.mySqlType.empty(); }));
}

std::string overrideLine(const TableReport& table, const ColumnReport& column, long number) {
    return "column_type" + std::to_string(number) + "=" + optionName(table.oracleName) + "." +
           optionName(column.oracleName) + " -> " + column.suggestion.value_or("");
}

CheckContext prepareCheck(RunPlan& plan, TableWorkspace& window) {
    if (plan.table.keepConstraints && !plan.tables.empty()) {
        plan.table.kept =
            readKeptConstraints(plan.tables, plan.table.charset, plan.table.shaping.get(), window);
    }
    CheckContext context;
    context.charset = plan.table.charset;
    if (context.charset.empty()) {
        const std::unique_ptr<db::Cursor> cursor =
            window.mysql.session().query("select @@character_set_database");
        if (cursor->fetch())
            context.charset = cursor->value(0).toText();
    }
    return context;
}

TableReport checkTable(const PlannedTable& planned, const TableSettings& settings,
                       TableWorkspace& window, const CheckContext& context) {
    TableReport report;
    report.oracleName = planned.oracleName;
    report.mySqlName = planned.mySqlName;
    const std::string& T = planned.oracleName;
    const TableShaping* shaping = settings.shaping ? settings.shaping->of(T) : nullptr;
    try {
        report.estimatedRows = window.oracle.source().estimatedRows(T);
    } catch (const Error&) {
    }
    try {
        const TableDefinition definition =
            defineTargetTable(window.oracledata, T, planned.mySqlName, settings.charset,
                              settings.kept.get(), settings.shaping.get());
        report.definition = definition.lines;
        report.notCarried = definition.notes;
        const std::vector<SourceColumn> columns = shapedColumns(
            readSourceColumns(window.oracledata, T), shaping,
            settings.shaping ? settings.shaping->rules : std::vector<TypeRuleEntry>{});
        std::map<std::string, std::string> overrides;
        if (settings.kept) {
            const auto it = settings.kept->foreignKeys.typeOverrides.find(T);
            if (it != settings.kept->foreignKeys.typeOverrides.end())
                overrides = it->second;
        }
        std::vector<std::optional<ColumnFit>> fits;
        std::vector<std::string> names;
        for (const SourceColumn& c : columns) {
            ColumnReport r{c.name, c.targetName(), oracleTypeText(c.facts),
                           text::trim(columnType(c, overrides))};
            std::optional<ColumnFit> fit;
            if (!r.mySqlType.empty()) {
                try {
                    fit.emplace(targetTypeOf(r.mySqlType), context.charset);
                } catch (const Error&) {
                    // A type the check cannot read is left to the server.
                }
            }
            report.columns.push_back(std::move(r));
            fits.push_back(std::move(fit));
            names.push_back(c.name);
        }
        // Each row is named by its primary key, else a unique key, where the copy reads it,
        // else by its number.
        std::vector<std::string> key;
        if (settings.kept) {
            for (const SourceConstraint& k : settings.kept->schema.of(T)) {
                if (k.type == 'P')
                    key = k.columns;
            }
        }
        if (key.empty())
            key = rowKeyColumns(window.oracle.session(), T);
        std::vector<size_t> keyFields;
        for (const std::string& k : key) {
            const auto at = std::find(names.begin(), names.end(), k);
            if (at == names.end()) {
                keyFields.clear();
                break;
            }
            keyFields.push_back(static_cast<size_t>(at - names.begin()));
        }
        std::string list;
        for (const std::string& n : names)
            list += (list.empty() ? "" : ",") + oracleName(n);
        const std::unique_ptr<db::Cursor> rows = window.oracle.session().query(
            "select " + list + " from " + sourceTable(T, settings.changeNumber) +
            rowConditions(shaping, {}));
        while (rows->fetch()) {
            ++report.rows;
            const auto rowKey = [&]() -> std::string {
                if (keyFields.empty())
                    return "row " + std::to_string(report.rows);
                std::string key;
                for (size_t f : keyFields) {
                    key += (key.empty() ? "" : ", ") + names[f] + "=" + rows->value(f).toText();
                }
                return key;
            };
            for (size_t i = 0; i < fits.size(); ++i) {
                const db::Value& v = rows->value(i);
                report.bytes += valueBytes(v);
                if (fits[i])
                    fits[i]->add(v, rowKey);
            }
            if (report.rows % kProgressRows == 0) {
                if (context.rowsRead)
                    context.rowsRead(report.rows);
                if (context.stopRequested && context.stopRequested())
                    throw Abort();
            }
        }
        for (size_t i = 0; i < fits.size(); ++i) {
            if (!fits[i] || fits[i]->fits())
                continue;
            report.columns[i].misfit = fits[i]->firstMisfit();
            report.columns[i].suggestion = fits[i]->suggestedType();
        }
    } catch (const Abort&) {
        throw;
    } catch (const Error& e) {
        report.failure = e.what();
    }
    return report;
}

}  // namespace qm::engine
