// A query's rows, fetched from Oracle in arrays.
//
// The statement is executed without rows, described, and every column gets a buffer for
// a whole array of rows with its NULL indicators, returned lengths and return codes;
// LONG-like columns instead get room row by row as the client asks for it, piece by
// piece. Each round trip fills one array; rows are handed out one by one from it. A
// value that did not fit its buffer stops the read with a message rather than arriving
// cut.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/oci/oci_connection.h"
#include "db/oci/oci_types.h"

namespace qm::db::oci {

class OciCursor final : public RowCursor {
public:
    OciCursor(std::shared_ptr<const Connection> connection, const std::string& sql);
    ~OciCursor() override;

    const std::vector<Column>& columns() const override { return columns_; }
    bool fetch() override;

private:
    struct ColumnBuffer;
    struct DynamicValue;
    static sb4 givePiece(void* context, void* define, ub4 iteration, void** buffer, ub4** length,
                         ub1* piece, void** indicator, ub2** returnCode);

    void describe();
    void define();
    void defineColumn(ColumnBuffer& buffer, ub4 position);
    // One round trip; false when it brought no rows.
    bool fetchArray();
    Value read(ColumnBuffer& buffer, size_t row);

    // The statement is released before the buffers it fetches into are freed, and both
    // before the connection can end.
    std::shared_ptr<const Connection> connection_;
    std::vector<ColumnBuffer> buffers_;
    StatementPtr stmt_;
    std::vector<Column> columns_;
    std::vector<char> lobBuffer_;
    size_t arrayRows_ = 0;    // rows one round trip asks for
    size_t fetchedRows_ = 0;  // rows the last round trip brought
    size_t nextRow_ = 0;      // index of the next row to hand out from the array
    bool lastArray_ = false;  // the client said there is nothing after this array
};

}  // namespace qm::db::oci
