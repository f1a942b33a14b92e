#include "engine/copy_rows.h"

#include <vector>

#include "engine/sql_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

std::string progressLine(const std::string& oracleName, long long rows) {
    return "Insert table " + oracleName + " " + std::to_string(rows) + " Rows ";
}

namespace {

// Source field i goes to the target field of the same name (letter case aside); fields
// the target lacks are left out.
std::vector<std::string> targetNames(const db::SqlDataSet& source,
                                     const db::ClientDataSet& target) {
    std::vector<std::string> names(source.fieldCount());
    for (size_t i = 0; i < names.size(); ++i) {
        for (const db::Column& column : target.columns()) {
            if (text::iequals(column.name, source.fieldName(i))) {
                names[i] = column.name;
                break;
            }
        }
    }
    return names;
}

}  // namespace

void CopyRows(db::ClientDataSet& oracledata, db::ClientDataSet& mysqldata,
              const std::string& oracleName, const std::string& mySqlName, RunLog& log,
              bool& Success, std::string& ErrorText, CopyContext& context) {
    Success = true;
    context.errors.RowErrorFlag = false;
    context.errors.RowErrorMessage.clear();
    long long committed = 0;

    auto applyBuffered = [&] {
        const size_t rows = mysqldata.bufferedRows();
        if (mysqldata.applyUpdates(0) == 0)
            committed += static_cast<long long>(rows);
    };
    auto applyAndReopen = [&] {
        applyBuffered();
        mysqldata.close();
        mysqldata.open();
    };

    try {
        db::SqlDataSet& source = oracledata.dataSet();
        source.close();
        source.commandText = "select * from " + engine::oracleName(oracleName);
        source.open();
        source.first();

        mysqldata.close();
        const std::string targetQuery = "select * from " + mysqlName(mySqlName) + " where 1=0";
        mysqldata.dataSet().commandText = targetQuery;
        context.cc.CopyToClipboard(targetQuery);
        mysqldata.open();
        const std::vector<std::string> fields = targetNames(source, mysqldata);

        long long n = 1;
        while (!source.eof() && !context.errors.RowErrorFlag) {
            mysqldata.append();
            for (size_t i = 0; i < fields.size(); ++i) {
                if (!fields[i].empty())
                    mysqldata.setField(fields[i], source.field(i));
            }
            mysqldata.post();
            source.next();
            if (n % 100 == 0) {
                if (n % 5000 == 100)
                    applyAndReopen();
                log.replaceLast(progressLine(oracleName, n));
                if (context.processEvents)
                    context.processEvents();
                if (context.stopRequested && context.stopRequested())
                    throw Abort();
            } else if (mysqldata.bufferedBytes() > context.maxBatchBytes) {
                applyAndReopen();
            }
            ++n;
        }
        if (!context.errors.RowErrorFlag)
            applyBuffered();
        log.replaceLast(progressLine(oracleName, committed));
        mysqldata.close();
        if (context.errors.RowErrorFlag)
            throw Error(context.errors.RowErrorMessage);
    } catch (const Error& e) {
        // The rows read since the last apply stay buffered, as the failure left them, but
        // the connection must be free for the run's next statements.
        mysqldata.stopStreaming();
        Success = false;
        ErrorText = e.what();
        // Rows read but not stored are not counted: the line tells what is in the table.
        log.replaceLast(progressLine(oracleName, committed));
        log.append(ErrorText);
    }
}

}  // namespace qm::engine
