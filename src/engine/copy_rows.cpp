#include "engine/copy_rows.h"

#include <vector>

#include "engine/row_digest.h"
#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

std::string progressLine(const std::string& oracleName, long long rows) {
    return "Insert table " + oracleName + " " + std::to_string(rows) + " Rows ";
}

namespace {

constexpr size_t kNoField = static_cast<size_t>(-1);

// Source field i goes to the target field of its MySQL name (letter case aside), by its
// position in the target's columns; fields the target lacks (kNoField) are left out.
std::vector<size_t> targetFields(const db::SqlDataSet& source, const db::ClientDataSet& target,
                                 const TableShaping* shaping) {
    std::vector<size_t> fields(source.fieldCount(), kNoField);
    const std::vector<db::Column>& columns = target.columns();
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string name =
            shaping != nullptr ? shaping->mySqlColumn(source.fieldName(i)) : source.fieldName(i);
        for (size_t c = 0; c < columns.size(); ++c) {
            if (text::iequals(columns[c].name, name)) {
                fields[i] = c;
                break;
            }
        }
    }
    return fields;
}

// Set-aside rows are offered to `allow` only while the copy runs: the dataset serves the
// job's next table too.
class SetAsideScope {
public:
    SetAsideScope(db::ClientDataSet& data, std::function<bool()> allow) : data_(data) {
        if (allow)
            data_.setAsideRefusedRows(std::move(allow));
    }
    ~SetAsideScope() { data_.setAsideRefusedRows({}); }
    SetAsideScope(const SetAsideScope&) = delete;
    SetAsideScope& operator=(const SetAsideScope&) = delete;

private:
    db::ClientDataSet& data_;
};

}  // namespace

std::string setAsideHash(const db::SetAsideRow& row, const std::vector<db::Column>& targetColumns,
                         const std::vector<size_t>& fields) {
    std::string canonicalRow;
    for (const size_t c : fields) {
        if (c == kNoField || c >= targetColumns.size())
            continue;
        const db::Column& column = targetColumns[c];
        db::Value value;
        for (size_t k = 0; k < row.columns.size() && k < row.values.size(); ++k) {
            if (text::iequals(row.columns[k], column.name)) {
                value = row.values[k];
                break;
            }
        }
        appendCanonical(value, column, canonicalRow);
    }
    return hashText(rowHash(canonicalRow));
}

std::optional<std::string> copyRows(db::ClientDataSet& oracledata, db::ClientDataSet& mysqldata,
                                    const std::string& oracleName, const std::string& mySqlName,
                                    RunLog& log, CopyContext& context) {
    context.errors.refused = false;
    context.errors.message.clear();
    long long& committed = context.storedRows;
    committed = 0;
    long long handedOver = 0;     // rows given to the applies so far
    long long inFlightStart = 0;  // rows before the batch in flight
    std::vector<size_t> fields;
    context.setAsideRows = 0;
    context.asideHashes.clear();
    const SetAsideScope setAsideScope(
        mysqldata, context.rejects != nullptr ? context.allowSetAside : std::function<bool()>());
    size_t keyField = kNoField;  // the source field of the order key
    db::Value lastKey;           // of the last row read
    // The rows of the apply that set them aside go to the reject file, each with the
    // source row it was.
    auto takeSetAside = [&] {
        if (context.rejects == nullptr)
            return;
        for (const db::SetAsideRow& row : mysqldata.takeSetAside()) {
            const long long source =
                context.rowsBefore + inFlightStart + static_cast<long long>(row.place) + 1;
            context.rejects->add(context.rowTag + std::to_string(source), row.columns, row.values,
                                 row.message);
            context.asideHashes.push_back(setAsideHash(row, mysqldata.columns(), fields));
            ++context.setAsideRows;
        }
    };

    // An apply point hands the batch over and reading goes on while the server finishes
    // it; its outcome is taken at the next apply point, or as soon as it is known. A
    // refusal names the source row: the server counts rows within its statement.
    auto settle = [&] {
        if (!mysqldata.applyInFlight())
            return;
        int refused = 0;
        try {
            refused = mysqldata.settleApply();
        } catch (const Error&) {
            takeSetAside();
            throw;
        }
        committed += static_cast<long long>(mysqldata.appliedRows());
        takeSetAside();
        if (refused != 0 && mysqldata.refusedRow()) {
            const long long row = context.rowsBefore + inFlightStart +
                                  static_cast<long long>(*mysqldata.refusedRow()) + 1;
            context.errors.message += " (row " + std::to_string(row) + " of table " + oracleName +
                                      (context.partName.empty() ? "" : ", " + context.partName) +
                                      ")";
        }
    };
    auto applyBuffered = [&] {
        settle();
        if (context.errors.refused)
            return;  // the rows read since are not sent
        inFlightStart = handedOver;
        handedOver += static_cast<long long>(mysqldata.bufferedRows());
        db::BatchStatement statement;
        if (context.journal) {
            BatchRecord record;
            record.sourceRows = context.rowsBefore + handedOver;
            if (keyField != kNoField && !lastKey.isNull())
                record.lastKey = lastKey.toText();
            statement = [record, journal = context.journal, &mysqldata, &fields](
                            size_t stored, std::span<const db::SetAsideRow> aside) {
                BatchRecord batch = record;
                batch.rowsStored = static_cast<long long>(stored);
                batch.setAside = static_cast<long long>(aside.size());
                for (const db::SetAsideRow& row : aside)
                    batch.asideHashes.push_back(setAsideHash(row, mysqldata.columns(), fields));
                return journal(batch);
            };
        }
        mysqldata.startApply(std::move(statement));
    };
    auto applyAndReopen = [&] {
        applyBuffered();
        mysqldata.close();
        mysqldata.open();
        fields = targetFields(oracledata.dataSet(), mysqldata, context.shaping);
    };

    try {
        db::SqlDataSet& source = oracledata.dataSet();
        source.close();
        const std::string table = sourceTable(oracleName, context.changeNumber);
        std::string columns = "*";
        if (namesColumns(context.shaping)) {
            source.commandText = "select * from " + table + " where 1=0";
            source.open();
            std::vector<std::string> names;
            for (size_t i = 0; i < source.fieldCount(); ++i)
                names.push_back(source.fieldName(i));
            source.close();
            columns = sourceColumnList(names, context.shaping);
        }
        source.commandText =
            "select " + columns + " from " + table +
            rowConditions(context.shaping, context.sourceFilter) +
            (context.orderKey.empty() ? std::string()
                                      : " order by " + engine::oracleName(context.orderKey));
        source.open();
        source.first();
        for (size_t i = 0; i < source.fieldCount() && !context.orderKey.empty(); ++i) {
            if (source.fieldName(i) == context.orderKey)
                keyField = i;
        }

        mysqldata.close();
        const std::string targetQuery = "select * from " + mysqlName(mySqlName) + " where 1=0";
        mysqldata.dataSet().commandText = targetQuery;
        context.targetTables.copyToClipboard(targetQuery);
        mysqldata.open();
        fields = targetFields(source, mysqldata, context.shaping);

        long long n = 1;
        while (!source.eof() && !context.errors.refused) {
            mysqldata.append();
            if (keyField != kNoField)
                lastKey = source.field(keyField);
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i] != kNoField)
                    mysqldata.setField(fields[i], source.takeField(i));
            }
            mysqldata.post();
            source.next();
            if (n % 100 == 0) {
                if (n % 5000 == 100)
                    applyAndReopen();
                else if (mysqldata.applyFinished())
                    settle();  // a refused batch stops the reading now
                log.replaceLast(progressLine(oracleName, context.storedBefore + n));
                if (context.rowsRead)
                    context.rowsRead(n);
                if (context.processEvents)
                    context.processEvents();
                if (context.stopRequested && context.stopRequested())
                    throw Abort();
            } else if (mysqldata.bufferedBytes() > context.maxBatchBytes) {
                applyAndReopen();
            }
            ++n;
        }
        if (!context.errors.refused)
            applyBuffered();
        settle();
        log.replaceLast(progressLine(oracleName, context.storedBefore + committed));
        mysqldata.close();
        if (context.errors.refused)
            throw Error(context.errors.message);
    } catch (const Error& e) {
        // The batch handed over before the failure is stored or refused as it would have
        // been; its outcome counts, but the failure is the one reported.
        try {
            settle();
        } catch (const Error&) {
        }
        // The rows read since the last apply stay buffered, as the failure left them, but
        // the connection must be free for the run's next statements.
        mysqldata.stopStreaming();
        // Rows read but not stored are not counted: the line tells what is in the table.
        log.replaceLast(progressLine(oracleName, context.storedBefore + committed));
        log.append(e.what());
        return e.what();
    }
    return std::nullopt;
}

}  // namespace qm::engine
