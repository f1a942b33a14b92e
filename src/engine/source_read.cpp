#include "engine/source_read.h"

#include <memory>

#include "engine/sql_text.h"
#include "platform/error.h"

namespace qm::engine {

namespace {

// The first line of a message: the Oracle client adds lines of help to some.
std::string firstLine(const std::string& message) {
    return message.substr(0, message.find('\n'));
}

}  // namespace

ConsistentRead::ConsistentRead(db::SourceSession& source, const std::string& probeTable,
                               bool oneJob, RunLog& log)
    : source_(source) {
    std::string refusal;
    try {
        const std::string scn = source.currentChangeNumber();
        if (!probeTable.empty()) {
            const std::unique_ptr<db::Cursor> probe =
                source.query("select * from " + sourceTable(probeTable, scn) + " where 1=0");
            probe->fetch();
        }
        changeNumber_ = scn;
        log.append("Source read as of SCN " + scn);
        log.append("");
        return;
    } catch (const Error& e) {
        refusal = firstLine(e.what());
    }
    std::string line = "The source cannot be read as of one SCN (" + refusal + "): ";
    if (oneJob) {
        try {
            source.beginReadOnly();
            readOnly_ = true;
            log.append(line + "it is read in one read-only transaction");
            log.append("");
            return;
        } catch (const Error& e) {
            line += "nor in one read-only transaction (" + firstLine(e.what()) + "): ";
        }
    }
    log.append(line + "each table is read as it is when its copy starts");
    log.append("");
}

ConsistentRead::~ConsistentRead() {
    if (!readOnly_)
        return;
    try {
        source_.endReadOnly();
    } catch (const Error&) {
        // The session is gone: so is its transaction.
    }
}

}  // namespace qm::engine
