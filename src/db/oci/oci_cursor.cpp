#include "db/oci/oci_cursor.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "db/oci/oci_formats.h"
#include "db/oci/oci_lob.h"
#include "platform/error.h"

namespace qm::db::oci {

namespace {
// The piece size of LOB reads: the memory a LOB costs beyond its own bytes.
constexpr size_t kLobPieceBytes = 256 * 1024;

bool isLob(const ColumnPlan& p) {
    return p.defineType == sqlt::kClob || p.defineType == sqlt::kBlob;
}

bool hasCharsetForm(ub2 type) {
    return type == sqlt::kChr || type == sqlt::kAfc || type == sqlt::kClob;
}

bool hasPrecision(ub2 type) {
    switch (type) {
        case sqlt::kNum:
        case sqlt::kTimestamp:
        case sqlt::kTimestampTz:
        case sqlt::kTimestampLtz:
        case sqlt::kIntervalYm:
        case sqlt::kIntervalDs:
            return true;
        default:
            return false;
    }
}

std::string tooLong(const ColumnPlan& p) {
    if (p.reading == Reading::LongText || p.reading == Reading::LongBytes) {
        return "A value of column " + p.column.name + " is longer than " +
               std::to_string(kLongLimit) + " bytes, the most Quillmere reads from a " +
               p.column.typeName + " column";
    }
    return "A value of column " + p.column.name + " (" + p.column.typeName + ") did not fit the " +
           std::to_string(p.width) + " bytes Quillmere reads for it";
}
}  // namespace

struct OciCursor::ColumnBuffer {
    ColumnPlan plan;
    std::unique_ptr<char[]> data;  // plan.width bytes a row
    std::vector<sb2> indicators;
    std::vector<ub4> lengths;
    std::vector<ub2> codes;
    std::vector<DescriptorPtr> locators;  // LOB columns: one locator a row
    std::vector<void*> locatorAddresses;  // what the client fills, one a row
};

OciCursor::OciCursor(std::shared_ptr<const Connection> connection, const std::string& sql)
    : connection_(std::move(connection)), stmt_(connection_->prepare(sql)) {
    try {
        const bool query = connection_->statementType(stmt_.get()) == stmttype::kSelect;
        connection_->execute(stmt_.get(), query);
        if (!query) {
            lastArray_ = true;
            return;
        }
        describe();
        define();
    } catch (...) {
        stmt_.get_deleter().mode = mode::kStrlsCacheDelete;
        throw;
    }
}

OciCursor::~OciCursor() = default;

void OciCursor::describe() {
    const Functions& fn = connection_->fn();
    void* stmt = stmt_.get();
    void* err = connection_->err();
    ub4 count = 0;
    connection_->check(fn.attrGet(stmt, htype::kStmt, &count, nullptr, attr::kParamCount, err),
                       "OCIAttrGet(PARAM_COUNT)");
    buffers_.reserve(count);
    for (ub4 position = 1; position <= count; ++position) {
        void* param = nullptr;
        connection_->check(fn.paramGet(stmt, htype::kStmt, err, &param, position), "OCIParamGet");
        const DescriptorPtr holder(param, FreeDescriptor{fn.descriptorFree, dtype::kParam});
        auto get = [&](void* value, ub4* size, ub4 attribute, const char* call) {
            connection_->check(fn.attrGet(param, dtype::kParam, value, size, attribute, err), call);
        };
        Described d;
        char* name = nullptr;
        ub4 nameLength = 0;
        get(&name, &nameLength, attr::kName, "OCIAttrGet(NAME)");
        if (name != nullptr)
            d.name.assign(name, nameLength);
        get(&d.dataType, nullptr, attr::kDataType, "OCIAttrGet(DATA_TYPE)");
        get(&d.dataSize, nullptr, attr::kDataSize, "OCIAttrGet(DATA_SIZE)");
        if (hasCharsetForm(d.dataType)) {
            get(&d.charsetForm, nullptr, attr::kCharsetForm, "OCIAttrGet(CHARSET_FORM)");
            if (d.dataType != sqlt::kClob)
                get(&d.charSize, nullptr, attr::kCharSize, "OCIAttrGet(CHAR_SIZE)");
        }
        if (hasPrecision(d.dataType)) {
            get(&d.precision, nullptr, attr::kPrecision, "OCIAttrGet(PRECISION)");
            get(&d.scale, nullptr, attr::kScale, "OCIAttrGet(SCALE)");
        }
        ColumnBuffer buffer;
        buffer.plan = planColumn(d);
        columns_.push_back(buffer.plan.column);
        buffers_.push_back(std::move(buffer));
    }
    row_.resize(columns_.size());
}

void OciCursor::define() {
    std::vector<ColumnPlan> plans;
    for (const ColumnBuffer& b : buffers_)
        plans.push_back(b.plan);
    arrayRows_ = rowsPerFetch(plans);
    const Functions& fn = connection_->fn();
    for (size_t i = 0; i < buffers_.size(); ++i) {
        ColumnBuffer& b = buffers_[i];
        b.indicators.assign(arrayRows_, 0);
        b.lengths.assign(arrayRows_, 0);
        b.codes.assign(arrayRows_, 0);
        void* target = nullptr;
        if (isLob(b.plan)) {
            for (size_t r = 0; r < arrayRows_; ++r) {
                b.locators.push_back(connection_->newDescriptor(dtype::kLob));
                b.locatorAddresses.push_back(b.locators.back().get());
            }
            target = b.locatorAddresses.data();
            lobBuffer_.resize(kLobPieceBytes);
        } else {
            b.data = std::make_unique_for_overwrite<char[]>(b.plan.width * arrayRows_);
            target = b.data.get();
        }
        void* defineHandle = nullptr;  // freed with the statement
        connection_->check(
            fn.defineByPos2(stmt_.get(), &defineHandle, connection_->err(), static_cast<ub4>(i + 1),
                            target, static_cast<sb8>(b.plan.width), b.plan.defineType,
                            b.indicators.data(), b.lengths.data(), b.codes.data(), mode::kDefault),
            "OCIDefineByPos2");
    }
}

bool OciCursor::fetchArray() {
    const Functions& fn = connection_->fn();
    const sword result =
        fn.stmtFetch2(stmt_.get(), connection_->err(), static_cast<ub4>(arrayRows_),
                      mode::kFetchNext, 0, mode::kDefault);
    // "No data" may come with the last, partly filled array: its rows still count.
    if (result == status::kNoData) {
        lastArray_ = true;
    } else if (result != status::kSuccess && result != status::kSuccessWithInfo) {
        lastArray_ = true;
        stmt_.get_deleter().mode = mode::kStrlsCacheDelete;
        connection_->check(result, "OCIStmtFetch2");
    }
    ub4 rows = 0;
    connection_->check(fn.attrGet(stmt_.get(), htype::kStmt, &rows, nullptr, attr::kRowsFetched,
                                  connection_->err()),
                       "OCIAttrGet(ROWS_FETCHED)");
    fetchedRows_ = std::min<size_t>(rows, arrayRows_);
    nextRow_ = 0;
    return fetchedRows_ > 0;
}

bool OciCursor::fetch() {
    if (nextRow_ >= fetchedRows_) {
        if (lastArray_ || !fetchArray()) {
            fetchedRows_ = 0;
            nextRow_ = 0;
            return false;
        }
    }
    const size_t row = nextRow_++;
    for (size_t i = 0; i < buffers_.size(); ++i)
        row_[i] = read(buffers_[i], row);
    return true;
}

Value OciCursor::read(ColumnBuffer& b, size_t row) {
    const ColumnPlan& p = b.plan;
    if (b.indicators[row] == kIndicatorNull)
        return Value::null();
    if (b.indicators[row] != 0 || b.codes[row] == kReturnCodeTruncated) {
        lastArray_ = true;
        throw Error(tooLong(p));
    }
    if (p.reading == Reading::ClobText || p.reading == Reading::BlobBytes) {
        const ub1 form = p.reading == Reading::ClobText ? p.charsetForm : csform::kImplicit;
        std::string bytes = readLob(*connection_, b.locatorAddresses[row], form, lobBuffer_);
        return p.reading == Reading::ClobText ? Value::text(std::move(bytes))
                                              : Value::bytes(std::move(bytes));
    }
    const char* cell = b.data.get() + row * p.width;
    const size_t length = std::min<size_t>(b.lengths[row], p.width);
    const std::string_view text(cell, length);
    switch (p.reading) {
        case Reading::Text:
        case Reading::LongText:
            return Value::text(std::string(text));
        case Reading::Decimal:
            return Value::decimal(std::string(text));
        case Reading::DateTime:
            return Value::dateTime(dateTimeText(text));
        case Reading::ZonedDateTime: {
            std::optional<std::string> utc = utcDateTimeText(text);
            if (!utc) {
                throw Error("Column " + p.column.name + " gave the time stamp '" +
                            std::string(text) + "', which is not in the form the session set");
            }
            return Value::dateTime(std::move(*utc));
        }
        case Reading::Float: {
            float v = 0;
            std::memcpy(&v, cell, sizeof v);
            std::optional<std::string> exact = floatText(v);
            return exact ? Value::decimal(std::move(*exact)) : Value::real(v);
        }
        case Reading::Double: {
            double v = 0;
            std::memcpy(&v, cell, sizeof v);
            return Value::real(v);
        }
        case Reading::Bytes:
        case Reading::LongBytes:
            return Value::bytes(std::string(text));
        case Reading::ClobText:
        case Reading::BlobBytes:
            break;
    }
    return Value::null();
}

const Value& OciCursor::value(size_t index) const {
    if (index >= row_.size())
        throw Error("Field index out of range");
    return row_[index];
}

Value OciCursor::take(size_t index) {
    if (index >= row_.size())
        throw Error("Field index out of range");
    return std::exchange(row_[index], Value());
}

}  // namespace qm::db::oci
