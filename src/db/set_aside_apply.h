// The apply of a refused batch whose refused rows are set aside (see
// ClientDataSet::setAsideRefusedRows): each refused row is offered in the order of the
// rows, taken out when allowed, and the rest of the batch goes again by INSERT until it
// commits or a refused row is not allowed.
//
// The row's place comes from the driver's report (ApplyResult::refusedRow); when the driver
// cannot tell it, it is found by halves: shorter and shorter first parts of the batch are
// sent in transactions that are rolled back. On a table that cannot roll back, the rows
// sent before a refused one are stored already and are not sent again; the rows refused
// at post are then reached one at a time, so that no row after one of them is stored
// before it was offered.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "db/client_dataset.h"
#include "db/driver.h"

namespace qm::db {

// The rows of one apply.
struct SetAsideApply {
    // The rows the server judges, in the apply's order, with the apply's table.
    InsertBatch batch;
    std::vector<size_t> places;  // each row's place in the apply's batch
    // The rows refused at post (never sent), in the order of their places.
    std::vector<SetAsideRow> refusedAtPost;
    // The outcome of `batch` sent whole and committing, when it is known already (only
    // without rows refused at post): the first pass is then not repeated.
    std::optional<ApplyResult> firstTry;
};

// Applies `rows` on `target`. Rows set aside are appended to `setAside`; `allowOne` is
// asked for each refused row before it is set aside. Returns the apply's outcome as
// insertRows does: the rows stored, or the refusal of the row not allowed with its place
// and, on a table that cannot roll back, the rows stored before it. `alongside` goes with
// the transaction that commits. Throws what insertRows throws.
ApplyResult applySettingAside(TargetSession& target, SetAsideApply rows,
                              const BatchStatement& alongside,
                              const std::function<bool()>& allowOne,
                              std::vector<SetAsideRow>& setAside);

}  // namespace qm::db
