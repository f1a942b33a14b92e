#include "db/oci/oci_types.h"

#include <algorithm>

#include "platform/error.h"

namespace qm::db::oci {

namespace {

// Room for every NUMBER the server writes as text: 40 digits, sign, point and exponent,
// with margin.
constexpr size_t kNumberTextBytes = 172;
constexpr size_t kDateTextBytes = 64;
// A UTF-8 character takes at most four bytes, whatever the database's character set.
constexpr size_t kUtf8MaxBytes = 4;
// For types read as text whose size describe does not give (ROWID, UROWID, ...). A
// longer value is refused with a message naming the column, never cut.
constexpr size_t kOtherTextBytes = 4000;
// "TRUE" or "FALSE", with room to spare.
constexpr size_t kBooleanTextBytes = 16;

size_t characterWidth(const Described& d) {
    const size_t fromChars = static_cast<size_t>(d.charSize) * kUtf8MaxBytes;
    const size_t fromBytes =
        static_cast<size_t>(d.dataSize) * (d.charsetForm == csform::kNchar ? 2 : kUtf8MaxBytes);
    return std::max<size_t>({fromChars, fromBytes, kUtf8MaxBytes});
}

ColumnPlan plan(const Described& d, ColumnType type, std::string typeName, Reading reading,
                ub2 defineType, size_t width) {
    ColumnPlan p;
    p.column.name = d.name;
    p.column.type = type;
    p.column.typeName = std::move(typeName);
    p.column.length = d.dataSize;
    p.reading = reading;
    p.defineType = defineType;
    p.width = width;
    p.charsetForm = d.charsetForm;
    return p;
}

ColumnPlan dynamicPlan(const Described& d, ColumnType type, std::string typeName, Reading reading,
                       ub2 defineType) {
    ColumnPlan p = plan(d, type, std::move(typeName), reading, defineType, 0);
    p.dynamic = true;
    return p;
}

[[noreturn]] void unreadable(const Described& d, const char* typeName) {
    throw Error("Column " + d.name + " is of the Oracle type " + typeName +
                ", which Quillmere cannot read");
}

}  // namespace

ColumnPlan planColumn(const Described& d) {
    const bool national = d.charsetForm == csform::kNchar;
    switch (d.dataType) {
        case sqlt::kChr:
            return plan(d, ColumnType::Text, national ? "NVARCHAR2" : "VARCHAR2", Reading::Text,
                        sqlt::kChr, characterWidth(d));
        case sqlt::kAfc:
            return plan(d, ColumnType::Text, national ? "NCHAR" : "CHAR", Reading::Text, sqlt::kChr,
                        characterWidth(d));
        case sqlt::kNum: {
            // Scale -127 marks a floating NUMBER: FLOAT(b) with its binary precision, or
            // NUMBER declared without precision (precision 0).
            const bool isFloat = d.scale == -127 && d.precision > 0;
            ColumnPlan p = plan(d, ColumnType::Decimal, isFloat ? "FLOAT" : "NUMBER",
                                Reading::Decimal, sqlt::kChr, kNumberTextBytes);
            p.column.precision = d.precision;
            p.column.scale = d.scale == -127 ? 0 : d.scale;
            return p;
        }
        case sqlt::kDat:
        case sqlt::kDate:
            return plan(d, ColumnType::DateTime, "DATE", Reading::DateTime, sqlt::kChr,
                        kDateTextBytes);
        case sqlt::kTimestamp:
        case sqlt::kTimestampLtz: {
            ColumnPlan p = plan(
                d, ColumnType::DateTime,
                d.dataType == sqlt::kTimestamp ? "TIMESTAMP" : "TIMESTAMP WITH LOCAL TIME ZONE",
                Reading::DateTime, sqlt::kChr, kDateTextBytes);
            p.column.scale = d.scale;
            return p;
        }
        case sqlt::kTimestampTz: {
            ColumnPlan p = plan(d, ColumnType::DateTime, "TIMESTAMP WITH TIME ZONE",
                                Reading::ZonedDateTime, sqlt::kChr, kDateTextBytes);
            p.column.scale = d.scale;
            return p;
        }
        case sqlt::kIntervalYm:
            return plan(d, ColumnType::Text, "INTERVAL YEAR TO MONTH", Reading::Text, sqlt::kChr,
                        kDateTextBytes);
        case sqlt::kIntervalDs:
            return plan(d, ColumnType::Text, "INTERVAL DAY TO SECOND", Reading::Text, sqlt::kChr,
                        kDateTextBytes);
        case sqlt::kIBFloat:
        case sqlt::kBFloat:
            return plan(d, ColumnType::Float, "BINARY_FLOAT", Reading::Float, sqlt::kBFloat,
                        sizeof(float));
        case sqlt::kIBDouble:
        case sqlt::kBDouble:
            return plan(d, ColumnType::Float, "BINARY_DOUBLE", Reading::Double, sqlt::kBDouble,
                        sizeof(double));
        case sqlt::kBin:
            return plan(d, ColumnType::Binary, "RAW", Reading::Bytes, sqlt::kBin,
                        std::max<size_t>(d.dataSize, 1));
        case sqlt::kLng:
            return dynamicPlan(d, ColumnType::Text, "LONG", Reading::Text, sqlt::kLng);
        case sqlt::kLbi:
            return dynamicPlan(d, ColumnType::Binary, "LONG RAW", Reading::Bytes, sqlt::kLbi);
        // The newer types have no bound a fixed buffer could hold; their text is asked for
        // as LONG text, whole.
        case sqlt::kJson:
            return dynamicPlan(d, ColumnType::Text, "JSON", Reading::Text, sqlt::kLng);
        case sqlt::kVector:
            return dynamicPlan(d, ColumnType::Text, "VECTOR", Reading::Text, sqlt::kLng);
        case sqlt::kBoolean:
            return plan(d, ColumnType::Text, "BOOLEAN", Reading::Text, sqlt::kChr,
                        kBooleanTextBytes);
        case sqlt::kClob:
            return plan(d, ColumnType::Text, national ? "NCLOB" : "CLOB", Reading::ClobText,
                        sqlt::kClob, sizeof(void*));
        case sqlt::kBlob:
            return plan(d, ColumnType::Binary, "BLOB", Reading::BlobBytes, sqlt::kBlob,
                        sizeof(void*));
        case sqlt::kBFile:
            unreadable(d, "BFILE");
        case sqlt::kNty:
            unreadable(d, "object type");
        case sqlt::kRef:
            unreadable(d, "REF");
        case sqlt::kRset:
            unreadable(d, "CURSOR");
        default:
            // ROWID, UROWID and the like: the server writes them as text.
            return plan(d, ColumnType::Other, "type " + std::to_string(d.dataType), Reading::Text,
                        sqlt::kChr, kOtherTextBytes);
    }
}

size_t rowsPerFetch(const std::vector<ColumnPlan>& plans) {
    // Buffer, indicator, returned length and return code of one row of every column.
    size_t rowBytes = 0;
    bool growing = false;
    for (const ColumnPlan& p : plans) {
        rowBytes +=
            (p.dynamic ? kFirstPieceBytes : p.width) + sizeof(sb2) + sizeof(ub4) + sizeof(ub2);
        growing =
            growing || p.dynamic || p.defineType == sqlt::kClob || p.defineType == sqlt::kBlob;
    }
    const size_t cap = growing ? kMaxLobRowsPerFetch : kMaxRowsPerFetch;
    if (rowBytes == 0)
        return cap;
    return std::clamp<size_t>(kFetchBufferBudget / rowBytes, 1, cap);
}

}  // namespace qm::db::oci
