/*
 * Settles once, in the constructor, how a run sees its source. It tries the earlier run's change
 * number if there is one, then the current number, then a read-only transaction for a single job,
 * and otherwise leaves each table to be read as it is. The result stays in changeNumber_ and
 * readOnly_, and the destructor goes by the latter.
 */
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
                               bool oneJob, RunLog& log, const std::string& earlier)
    : source_(source) {
    // The condition 1=0 asks for no rows, so this tests only whether the source accepts the
    // number. Without a probe table nothing is tested and the number is taken as it is.
    auto probe = [&](const std::string& scn) {
        if (!probeTable.empty()) {
            const std::unique_ptr<db::Cursor> cursor =
                source.query("select * from " + sourceTable(probeTable, scn) + " where 1=0");
            cursor->fetch();
        }
    };
    std::string before;  // why the earlier run's number no longer serves
    if (!earlier.empty()) {
        try {
            probe(earlier);
            changeNumber_ = earlier;
            log.append("Source read as of SCN " + earlier + ", as the earlier run read it");
            log.append("");
            return;
        } catch (const Error& e) {
            before = "The source can no longer be read as of SCN " + earlier +
                     ", as the earlier run read it (" + firstLine(e.what()) +
                     "): the tables left are read as of a new one";
        }
    }
    std::string refusal;
    try {
        const std::string scn = source.currentChangeNumber();
        probe(scn);
        // Set only after the probe has passed, so a refused number never shows through
        // changeNumber().
        changeNumber_ = scn;
        if (!before.empty())
            log.append(before);
        log.append("Source read as of SCN " + scn);
        log.append("");
        return;
    } catch (const Error& e) {
        refusal = firstLine(e.what());
    }
    if (!before.empty())
        log.append(before);
    std::string line = "The source cannot be read as of one SCN (" + refusal + "): ";
    // A transaction belongs to one session, so it cannot cover jobs that read on others.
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
