/*
 * Gives bounds-checked access to the fields of the row held in row_.
 */
#include <utility>

#include "db/driver.h"
#include "platform/error.h"

namespace qm::db {

const Value& RowCursor::value(size_t index) const {
    if (index >= row_.size())
        throw Error("Field index out of range");
    return row_[index];
}

Value RowCursor::take(size_t index) {
    if (index >= row_.size())
        throw Error("Field index out of range");
    // The field stays in the row as a default Value, so other indexes do not shift.
    return std::exchange(row_[index], Value());
}

}  // namespace qm::db
