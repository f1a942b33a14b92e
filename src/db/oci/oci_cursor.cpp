/*
 * Runs one SQL statement and hands out its rows one at a time from arrays fetched in bulk. The
 * constructor prepares and executes, then describe() plans each column and define() gives the
 * client the memory to fill. fetch() walks the current array, calls fetchArray() when it is used
 * up, and turns each cell into a Value through read(). Long values have no fixed cell: during the
 * fetch the client calls givePiece() for room, piece by piece. lastArray_ is the shared sign that
 * the client must not be asked for another array.
 */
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

// The largest piece a dynamically fetched value is given room for at a time; pieces
// start at kFirstPieceBytes and double up to it.
constexpr size_t kMostPieceBytes = 1024 * 1024;
// What a value's room may be kept at between arrays; larger room is given back.
constexpr size_t kKeptValueBytes = 1024 * 1024;

bool isLob(const ColumnPlan& p) {
    return p.defineType == sqlt::kClob || p.defineType == sqlt::kBlob;
}

// Only these types are asked for their character set form; the others keep the kImplicit that
// Described starts with.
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
    if (p.dynamic) {
        return "A value of column " + p.column.name + " is longer than " +
               std::to_string(kLongLimit) + " bytes, the most Quillmere reads from a " +
               p.column.typeName + " column";
    }
    return "A value of column " + p.column.name + " (" + p.column.typeName + ") did not fit the " +
           std::to_string(p.width) + " bytes Quillmere reads for it";
}
}  // namespace

// One row's value of a dynamically fetched column, gathered piece by piece.
struct OciCursor::DynamicValue {
    std::string bytes;    // the pieces so far, then room for the piece being filled
    size_t used = 0;      // bytes of finished pieces
    ub4 pieceLength = 0;  // the room of the piece being filled; the client writes its size
    bool filling = false;
    bool overflow = false;  // more than kLongLimit bytes: the rest went to the discard room

    // Also brings back to empty a string that read() has moved from. Room of 3 MiB is given back
    // here, while room of 200 KiB stays for the next array.
    void reset() {
        used = 0;
        filling = false;
        overflow = false;
        if (bytes.capacity() > kKeptValueBytes)
            bytes = std::string();
        else
            bytes.clear();
    }
    // Counts the piece the client has filled.
    void finishPiece() {
        // Does nothing when the last room given was the discard room or the piece is already
        // counted, so givePiece() and finish() can both call it.
        if (filling)  // never past the room given, whatever length the client claims
            used = std::min(used + pieceLength, bytes.size());
        filling = false;
    }
    // After the fetch: the value is the pieces, without the room left over.
    void finish() {
        finishPiece();
        bytes.resize(used);
    }
};

// Once define() has run, the client holds pointers into these arrays and, for a dynamic column, to
// the struct itself. Neither may move while the statement can still be fetched from, so buffers_
// must not grow after describe().
struct OciCursor::ColumnBuffer {
    ColumnPlan plan;
    std::unique_ptr<char[]> data;  // plan.width bytes a row
    std::vector<sb2> indicators;
    std::vector<ub4> lengths;
    std::vector<ub2> codes;
    std::vector<DescriptorPtr> locators;  // LOB columns: one locator a row
    std::vector<void*> locatorAddresses;  // what the client fills, one a row
    std::vector<DynamicValue> values;     // dynamic columns: one a row
    std::vector<char> discard;            // where the rest of an overlong value goes
};

// The client asks for room without saying that the piece before is complete, so each call first
// closes that piece and then offers the next. `context` is the ColumnBuffer that defineColumn()
// registered, and `iteration` picks the row's value.
sb4 OciCursor::givePiece(void* context, void* /*define*/, ub4 iteration, void** buffer,
                         ub4** length, ub1* /*piece*/, void** indicator, ub2** returnCode) {
    auto* column = static_cast<ColumnBuffer*>(context);
    if (column == nullptr || iteration >= column->values.size())
        return status::kError;
    DynamicValue& v = column->values[iteration];
    // Has to come first: it reads the length the client wrote into pieceLength, which is
    // overwritten below, and brings `used` up to date for the room.
    v.finishPiece();
    // Room up to one byte past the limit, so that a value over it is seen to be.
    const size_t room = std::min(v.used == 0 ? kFirstPieceBytes : std::min(v.used, kMostPieceBytes),
                                 kLongLimit + 1 - std::min(v.used, kLongLimit + 1));
    // With 16,000,000 bytes used the room is 777,216, which ends at kLongLimit + 1 = 16,777,216.
    // Once that is full, each further piece goes into the same discard room, so the fetch runs to
    // its end and read() reports the value.
    if (room == 0) {
        v.overflow = true;
        v.pieceLength = static_cast<ub4>(column->discard.size());
        *buffer = column->discard.data();
    } else {
        // The resize may move the string, so the address for the client is taken after it. The
        // length lives in the DynamicValue because the client writes to it after this function has
        // returned.
        v.bytes.resize(v.used + room);
        v.pieceLength = static_cast<ub4>(room);
        v.filling = true;
        *buffer = v.bytes.data() + v.used;
    }
    *length = &v.pieceLength;
    *indicator = &column->indicators[iteration];
    *returnCode = &column->codes[iteration];
    return status::kContinue;
}

// stmt_ is prepared through connection_, so connection_ has to be initialised first.
OciCursor::OciCursor(std::shared_ptr<const Connection> connection, const std::string& sql)
    : connection_(std::move(connection)), stmt_(connection_->prepare(sql)) {
    // Asked before the execution, because the type decides whether execute() opens a query or runs
    // the statement once.
    const bool query = connection_->statementType(stmt_.get()) == stmttype::kSelect;
    connection_->execute(stmt_.get(), query);
    if (!query) {
        // There are no rows to ask for, so fetch() returns false without calling the client.
        lastArray_ = true;
        return;
    }
    describe();
    define();
}

// Defined here because destroying the buffers needs the complete ColumnBuffer type.
OciCursor::~OciCursor() = default;

void OciCursor::describe() {
    const Functions& fn = connection_->fn();
    void* stmt = stmt_.get();
    void* err = connection_->err();
    ub4 count = 0;
    connection_->check(fn.attrGet(stmt, htype::kStmt, &count, nullptr, attr::kParamCount, err),
                       "OCIAttrGet(PARAM_COUNT)");
    buffers_.reserve(count);
    // Parameter positions count from 1, while columns_ and buffers_ count from 0 and stay in step
    // with each other.
    for (ub4 position = 1; position <= count; ++position) {
        void* param = nullptr;
        connection_->check(fn.paramGet(stmt, htype::kStmt, err, &param, position), "OCIParamGet");
        // Frees the parameter at the end of each pass, also when one of the reads below throws.
        const DescriptorPtr holder(param, FreeDescriptor{fn.descriptorFree, dtype::kParam});
        auto get = [&](void* value, ub4* size, ub4 attribute, const char* call) {
            connection_->check(fn.attrGet(param, dtype::kParam, value, size, attribute, err), call);
        };
        Described d;
        char* name = nullptr;
        ub4 nameLength = 0;
        get(&name, &nameLength, attr::kName, "OCIAttrGet(NAME)");
        // The pointer leads into the client's own memory, so the name is copied while the
        // parameter is still held.
        if (name != nullptr)
            d.name.assign(name, nameLength);
        get(&d.dataType, nullptr, attr::kDataType, "OCIAttrGet(DATA_TYPE)");
        get(&d.dataSize, nullptr, attr::kDataSize, "OCIAttrGet(DATA_SIZE)");
        // The data type must already be read here, since it decides which further attributes are
        // asked for.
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
        // Throws for a type the driver cannot read, so such a query fails in the constructor,
        // before any row is fetched.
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
    // One row count for all columns, since a single fetch call fills them together. It is worked
    // out from the whole row, so every plan must be known first.
    arrayRows_ = rowsPerFetch(plans);
    for (size_t i = 0; i < buffers_.size(); ++i) {
        try {
            defineColumn(buffers_[i], static_cast<ub4>(i + 1));
        } catch (const Error& e) {
            const ColumnPlan& p = buffers_[i].plan;
            throw Error("Column " + p.column.name + " (" + p.column.typeName +
                        ") cannot be read: " + e.what());
        }
    }
}

void OciCursor::defineColumn(ColumnBuffer& b, ub4 position) {
    const Functions& fn = connection_->fn();
    void* err = connection_->err();
    b.indicators.assign(arrayRows_, 0);
    b.lengths.assign(arrayRows_, 0);
    b.codes.assign(arrayRows_, 0);
    void* defineHandle = nullptr;  // freed with the statement
    // A dynamic column is defined with no buffer and the largest width; the real bound is the one
    // givePiece() keeps.
    if (b.plan.dynamic) {
        b.values.resize(arrayRows_);
        b.discard.resize(kFirstPieceBytes);
        connection_->check(
            fn.defineByPos2(stmt_.get(), &defineHandle, err, position, nullptr, INT32_MAX,
                            b.plan.defineType, nullptr, nullptr, nullptr, mode::kDynamicFetch),
            "OCIDefineByPos2");
        connection_->check(
            fn.defineDynamic(defineHandle, err, &b, reinterpret_cast<void*>(&OciCursor::givePiece)),
            "OCIDefineDynamic");
    } else {
        void* target = nullptr;
        if (isLob(b.plan)) {
            for (size_t r = 0; r < arrayRows_; ++r) {
                b.locators.push_back(connection_->newDescriptor(dtype::kLob));
                b.locatorAddresses.push_back(b.locators.back().get());
            }
            // Taken after the loop, because push_back may move the array of addresses while it
            // grows.
            target = b.locatorAddresses.data();
            // One piece buffer serves all LOB columns, as read() takes them one after another.
            lobBuffer_.resize(kLobPieceBytes);
        } else {
            // Left uninitialised, so cells past fetchedRows_ must not be read. With 500 rows of
            // 4,000 bytes this is 2,000,000 bytes.
            b.data = std::make_unique_for_overwrite<char[]>(b.plan.width * arrayRows_);
            target = b.data.get();
        }
        connection_->check(
            fn.defineByPos2(stmt_.get(), &defineHandle, err, position, target,
                            static_cast<sb8>(b.plan.width), b.plan.defineType, b.indicators.data(),
                            b.lengths.data(), b.codes.data(), mode::kDefault),
            "OCIDefineByPos2");
    }
    // The form belongs to the define handle, so it can be set only after one of the define calls
    // above has created it.
    if (b.plan.charsetForm == csform::kNchar) {
        ub1 form = csform::kNchar;
        connection_->check(
            fn.attrSet(defineHandle, htype::kDefine, &form, 0, attr::kCharsetForm, err),
            "OCIAttrSet(CHARSET_FORM)");
    }
}

bool OciCursor::fetchArray() {
    const Functions& fn = connection_->fn();
    // A row the client gives no piece for has no value.
    for (ColumnBuffer& b : buffers_) {
        if (!b.plan.dynamic)
            continue;
        for (DynamicValue& v : b.values)
            v.reset();
        // Starts every row as null; a row for which the client does ask for room has its indicator
        // written through the address givePiece() returns.
        b.indicators.assign(arrayRows_, kIndicatorNull);
        b.codes.assign(arrayRows_, 0);
    }
    const sword result =
        fn.stmtFetch2(stmt_.get(), connection_->err(), static_cast<ub4>(arrayRows_),
                      mode::kFetchNext, 0, mode::kDefault);
    // "No data" may come with the last, partly filled array: its rows still count.
    if (result == status::kNoData) {
        lastArray_ = true;
    } else if (result != status::kSuccess && result != status::kSuccessWithInfo) {
        // Set before check() throws, so that a later fetch() ends instead of calling the client
        // again on the failed statement.
        lastArray_ = true;
        connection_->check(result, "OCIStmtFetch2");
    }
    ub4 rows = 0;
    connection_->check(fn.attrGet(stmt_.get(), htype::kStmt, &rows, nullptr, attr::kRowsFetched,
                                  connection_->err()),
                       "OCIAttrGet(ROWS_FETCHED)");
    // With arrays of 500, a result of 1,203 rows arrives as 500, 500 and 203. A result of 1,000
    // rows may need a third call that delivers none, and then this function returns false.
    fetchedRows_ = std::min<size_t>(rows, arrayRows_);
    nextRow_ = 0;
    // The callback closes a piece only when the next one is asked for, so the last piece of each
    // value is still open here.
    for (ColumnBuffer& b : buffers_) {
        for (size_t r = 0; b.plan.dynamic && r < fetchedRows_; ++r)
            b.values[r].finish();
    }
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
    // Values are built only now, row by row, so LOBs are read when their row is handed out and not
    // when its array arrives.
    const size_t row = nextRow_++;
    for (size_t i = 0; i < buffers_.size(); ++i)
        row_[i] = read(buffers_[i], row);
    return true;
}

Value OciCursor::read(ColumnBuffer& b, size_t row) {
    const ColumnPlan& p = b.plan;
    // Null is tested first, since the cell of a null holds nothing to read.
    if (b.indicators[row] == kIndicatorNull)
        return Value::null();
    // An indicator other than 0 or null, or the truncation code, means the cell holds only part of
    // the value. It is refused rather than passed on cut, and no further array is fetched.
    if (b.indicators[row] != 0 || b.codes[row] == kReturnCodeTruncated) {
        lastArray_ = true;
        throw Error(tooLong(p));
    }
    if (p.dynamic) {
        DynamicValue& v = b.values[row];
        // Both tests are needed. A value of exactly kLongLimit + 1 bytes can end without another
        // piece being asked for, so overflow stays false and only `used` shows it.
        if (v.overflow || v.used > kLongLimit) {
            lastArray_ = true;
            throw Error(tooLong(p));
        }
        // Moved out to avoid copying up to 16 MiB, so a row's value can be read only once.
        std::string bytes = std::move(v.bytes);
        return p.reading == Reading::Bytes ? Value::bytes(std::move(bytes))
                                           : Value::text(std::move(bytes));
    }
    if (p.reading == Reading::ClobText || p.reading == Reading::BlobBytes) {
        // CLOB and NCLOB share one reading, so the character set form tells them apart.
        const LobKind kind = p.reading == Reading::BlobBytes   ? LobKind::Blob
                             : p.charsetForm == csform::kNchar ? LobKind::Nclob
                                                               : LobKind::Clob;
        // The next array fetch fills the same locators again, so the LOB must be read while its
        // row is current.
        std::string bytes = readLob(*connection_, b.locatorAddresses[row], kind, lobBuffer_);
        return p.reading == Reading::ClobText ? Value::text(std::move(bytes))
                                              : Value::bytes(std::move(bytes));
    }
    // Cells lie back to back: with a width of 40, row 3 starts at byte 120. Capping the length at
    // the width keeps the text inside its own cell.
    const char* cell = b.data.get() + row * p.width;
    const size_t length = std::min<size_t>(b.lengths[row], p.width);
    const std::string_view text(cell, length);
    switch (p.reading) {
        case Reading::Text:
            return Value::text(std::string(text));
        case Reading::Decimal:
            return Value::decimal(std::string(text));
        case Reading::DateTime:
            return Value::dateTime(dateTimeText(text));
        case Reading::ZonedDateTime: {
            std::optional<std::string> utc = utcDateTimeText(text);
            // Text in another form is an error that quotes what arrived, so no unconverted time is
            // passed on as UTC.
            if (!utc) {
                throw Error("Column " + p.column.name + " gave the time stamp '" +
                            std::string(text) + "', which is not in the form the session set");
            }
            return Value::dateTime(std::move(*utc));
        }
        case Reading::Float: {
            float v = 0;
            // Copied out because the buffer holds plain chars, which may not be read through a
            // float pointer.
            std::memcpy(&v, cell, sizeof v);
            // Goes on as a decimal when floatText() gives a text for it, and as a native number
            // otherwise.
            std::optional<std::string> exact = floatText(v);
            return exact ? Value::decimal(std::move(*exact)) : Value::real(v);
        }
        case Reading::Double: {
            double v = 0;
            std::memcpy(&v, cell, sizeof v);
            return Value::real(v);
        }
        case Reading::Bytes:
            return Value::bytes(std::string(text));
        // Both were returned before the switch, since their bytes come through a locator and not
        // from b.data.
        case Reading::ClobText:
        case Reading::BlobBytes:
            break;
    }
    return Value::null();
}

}  // namespace qm::db::oci
