/*
 * Builds the pre-flight report of one table from a single pass over its rows. The constructor
 * reads the columns and leaves in fits_ one empty ColumnFit a column; read() fills a copy of them,
 * so parts share nothing they change, and finish() merges the parts into the report. names_, fits_
 * and the report's columns run parallel: index i means the same column in each, and in the select
 * list. prepareCheck comes first, since it puts the kept constraints into the plan and returns the
 * context the other steps take.
 */
#include "engine/check/table_check.h"

#include <algorithm>

#include "engine/kept_constraints.h"
#include "engine/sql_text.h"
#include "engine/target_tables.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

// Each part counts for itself: one of 2500 rows reports 1000 and 2000, and its last 500 rows show
// up only in the sum finish() makes.
constexpr long long kProgressRows = 1000;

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
        // The query sorts by index name, so a new name ends the first index: A(ID), A(LINE),
        // B(CODE) gives ID and LINE. Without that order, columns of different indexes would mix.
        if (index != first)
            break;
        columns.push_back(cursor->value(1).toText());
    }
    return columns;
}

// A measure of volume, not of storage: a number counts 8 bytes however many digits it has, NULL
// counts nothing, anything else the length of its string.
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

// Counts columns, not values: 500 refused values in one column add 1. A column without a MySQL
// type gets no ColumnFit and so no misfit, hence the second test.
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
    // The database is asked only when the plan names no character set. Should the query give no
    // row, the text stays empty, which ColumnFit takes as utf8mb4.
    if (context.charset.empty()) {
        const std::unique_ptr<db::Cursor> cursor =
            window.mysql.session().query("select @@character_set_database");
        if (cursor->fetch())
            context.charset = cursor->value(0).toText();
    }
    return context;
}

// Keeps references to the planned table and the settings, so both must outlive this object. An
// Error while the columns are read does not leave the constructor: it sets the failure, after
// which read() and finish() return early.
TableCheck::TableCheck(const PlannedTable& planned, const TableSettings& settings,
                       TableWorkspace& window, const CheckContext& context)
    : table_(planned), settings_(settings) {
    report_.oracleName = planned.oracleName;
    report_.mySqlName = planned.mySqlName;
    const std::string& T = planned.oracleName;
    try {
        // The estimate is only information: when the statistics cannot be read it stays empty and
        // the check goes on.
        report_.estimatedRows = window.oracle.source().estimatedRows(T);
    } catch (const Error&) {
    }
    try {
        const std::vector<SourceColumn> columns =
            targetColumns(window.oracledata, T, settings.shaping.get());
        const TableDefinition definition =
            defineTargetTable(columns, T, planned.mySqlName, settings.charset, settings.kept.get(),
                              settings.shaping.get());
        report_.definition = definition.lines;
        report_.notCarried = definition.notes;
        std::map<std::string, std::string> overrides;
        if (settings.kept) {
            const auto it = settings.kept->foreignKeys.typeOverrides.find(T);
            if (it != settings.kept->foreignKeys.typeOverrides.end())
                overrides = it->second;
        }
        for (const SourceColumn& c : columns) {
            ColumnReport r{c.name, c.targetName(), oracleTypeText(c.facts),
                           text::trim(columnType(c, overrides))};
            // Stays empty for a column without a type or with one targetTypeOf refuses. It is
            // pushed all the same, because leaving it out would shift the index of every later
            // column.
            std::optional<ColumnFit> fit;
            if (!r.mySqlType.empty()) {
                try {
                    fit.emplace(targetTypeOf(r.mySqlType), context.charset);
                } catch (const Error&) {
                    // A type the check cannot read is left to the server.
                }
            }
            report_.columns.push_back(std::move(r));
            fits_.push_back(std::move(fit));
            names_.push_back(c.name);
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
        for (const std::string& k : key) {
            const auto at = std::find(names_.begin(), names_.end(), k);
            if (at == names_.end()) {
                // One key column the copy does not read drops the whole key, since the rest might
                // name several rows alike: with (ID, LINE) and LINE left out, rows go by number.
                keyFields_.clear();
                break;
            }
            keyFields_.push_back(static_cast<size_t>(at - names_.begin()));
        }
    } catch (const Error& e) {
        report_.failure = e.what();
    }
}

const std::string& TableCheck::filter() const {
    return filterOf(shapingOf(settings_.shaping.get(), table_.oracleName));
}

TableCheck::Part TableCheck::read(TableWorkspace& workspace, const std::string& condition,
                                  const std::string& partName, const CheckContext& context) const {
    Part part;
    part.fits = fits_;
    if (failed())
        return part;
    const std::string& T = table_.oracleName;
    const TableShaping* shaping = shapingOf(settings_.shaping.get(), T);
    try {
        std::string list;
        for (const std::string& n : names_)
            list += (list.empty() ? "" : ",") + oracleName(n);
        const std::unique_ptr<db::Cursor> rows = workspace.oracle.session().query(
            "select " + list + " from " + sourceTable(T, settings_.changeNumber) +
            rowConditions(shaping, condition));
        while (rows->fetch()) {
            ++part.rows;
            // Reads the cursor's current row, so it holds only until the next fetch. A key of two
            // columns gives "ID=7, LINE=2"; without a key the number counts from 1 within this
            // part.
            const auto rowKey = [&]() -> std::string {
                if (keyFields_.empty()) {
                    return "row " + std::to_string(part.rows) +
                           (partName.empty() ? "" : " " + partName);
                }
                std::string key;
                for (size_t f : keyFields_)
                    key += (key.empty() ? "" : ", ") + names_[f] + "=" + rows->value(f).toText();
                return key;
            };
            for (size_t i = 0; i < part.fits.size(); ++i) {
                const db::Value& v = rows->value(i);
                // Counted before the test for a fit, so unchecked columns add to the volume too.
                part.bytes += valueBytes(v);
                if (part.fits[i])
                    part.fits[i]->add(v, rowKey);
            }
            if (part.rows % kProgressRows == 0) {
                if (context.rowsRead)
                    context.rowsRead(part.rows);
                if (context.stopRequested && context.stopRequested())
                    throw Abort();
            }
        }
    } catch (const Abort&) {
        // Passed on ahead of the Error handler, so that a request to end stops the check instead
        // of becoming this table's failure.
        throw;
    } catch (const Error& e) {
        // The rows and fits gathered up to the error stay in the part, and finish() still merges
        // them.
        part.failure = e.what();
    }
    return part;
}

TableReport TableCheck::finish(std::vector<Part> parts) const {
    TableReport report = report_;
    if (report.failure)
        return report;
    // Starts from the empty fits and merges in the order of `parts`. The caller must pass them in
    // row order, as the first misfit reported is that of the earliest part having one.
    std::vector<std::optional<ColumnFit>> fits = fits_;
    for (Part& part : parts) {
        report.rows += part.rows;
        report.bytes += part.bytes;
        // The first failure in part order is kept; later parts are still merged, so their misfits
        // are reported as well.
        if (part.failure && !report.failure)
            report.failure = part.failure;
        for (size_t i = 0; i < fits.size(); ++i) {
            if (fits[i] && part.fits[i])
                fits[i]->merge(*part.fits[i]);
        }
    }
    for (size_t i = 0; i < fits.size(); ++i) {
        if (!fits[i] || fits[i]->fits())
            continue;
        report.columns[i].misfit = fits[i]->firstMisfit();
        // May be empty beside a misfit, when no single MySQL type holds all the values seen.
        report.columns[i].suggestion = fits[i]->suggestedType();
    }
    return report;
}

TableReport checkTable(const PlannedTable& planned, const TableSettings& settings,
                       TableWorkspace& window, const CheckContext& context) {
    const TableCheck check(planned, settings, window, context);
    std::vector<TableCheck::Part> parts;
    parts.push_back(check.read(window, {}, {}, context));
    return check.finish(std::move(parts));
}

}  // namespace qm::engine
