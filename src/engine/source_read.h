// One consistent read of the source for a whole run that keeps keys and constraints:
// without it, tables read one after the other (and ranges read apart) could hold an order
// whose customer was deleted between two reads, which a foreign key then refuses.
//
// The run takes the source's system change number at its start, and every row query of
// every job and range, and the verification, reads AS OF it. Where the source refuses
// that (no grant for DBMS_FLASHBACK, ORA-08180, ORA-01555, a sample source), a run of one
// job reads in one read-only transaction instead; otherwise each table is read as it is
// when its copy starts. The log says which, and why.
#pragma once

#include <string>

#include "db/driver.h"
#include "engine/run_log.h"

namespace qm::engine {

class ConsistentRead {
public:
    // `probeTable`: a table of the run, read once at the number to see that the source
    // serves such reads; `oneJob`: the run reads on this session alone.
    // `earlier`: the number a resumed run's earlier run read at, taken again while the
    // source still serves it ("" for a new one).
    ConsistentRead(db::SourceSession& source, const std::string& probeTable, bool oneJob,
                   RunLog& log, const std::string& earlier = {});
    // Ends the read-only transaction, if one was begun.
    ~ConsistentRead();
    ConsistentRead(const ConsistentRead&) = delete;
    ConsistentRead& operator=(const ConsistentRead&) = delete;

    // The number every read is at; "" when there is none.
    const std::string& changeNumber() const { return changeNumber_; }

private:
    db::SourceSession& source_;
    std::string changeNumber_;
    bool readOnly_ = false;
};

}  // namespace qm::engine
