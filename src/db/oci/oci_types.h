// How each column of a result is fetched: from what describe says of it to the external
// type asked of the client, the bytes a row needs in the fetch buffer, and the kind of
// value it becomes.
//
// Numbers, dates, timestamps and intervals are asked for as text in the session's forms
// (oci_formats.h), so no value passes through a binary floating-point number on its way.
// RAW arrives as bytes, BINARY_FLOAT and BINARY_DOUBLE as native numbers, LOBs through
// locators that are read in pieces. LONG and LONG RAW, and the newer JSON and VECTOR
// (asked for as LONG text), are fetched dynamically: the client asks for room piece by
// piece, so a row costs what its value holds instead of a buffer of the largest value,
// and arrays stay large. They are read whole up to a bound. BOOLEAN arrives as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/oci/oci_api.h"

namespace qm::db::oci {

// What describe reports of one select-list column.
struct Described {
    std::string name;
    ub2 dataType = 0;
    ub2 dataSize = 0;  // bytes in the database
    ub2 charSize = 0;  // characters, for character columns
    sb2 precision = 0;
    sb1 scale = 0;
    ub1 charsetForm = csform::kImplicit;
};

enum class Reading {
    Text,           // character data and intervals; LONG, JSON and VECTOR when dynamic
    Decimal,        // NUMBER and FLOAT as exact text
    DateTime,       // DATE, TIMESTAMP, TIMESTAMP WITH LOCAL TIME ZONE (in UTC)
    ZonedDateTime,  // TIMESTAMP WITH TIME ZONE, moved to UTC
    Float,          // BINARY_FLOAT
    Double,         // BINARY_DOUBLE
    Bytes,          // RAW; LONG RAW when dynamic
    ClobText,       // CLOB and NCLOB through a locator
    BlobBytes,      // BLOB through a locator
};

struct ColumnPlan {
    Column column;
    Reading reading = Reading::Text;
    ub2 defineType = sqlt::kChr;
    size_t width = 0;  // bytes of one row's value in the fetch buffer; 0 when dynamic
    ub1 charsetForm = csform::kImplicit;
    bool dynamic = false;  // fetched piece by piece into room the driver hands out
};

// The most bytes read from one dynamically fetched value (LONG, LONG RAW, JSON, VECTOR):
// what the target's mediumtext (the type LONG columns get) holds. A longer value stops
// the transfer with a message instead of arriving cut.
inline constexpr size_t kLongLimit = 16 * 1024 * 1024 - 1;

// Rows fetched per round trip: as many as fit the buffer budget, at most
// kMaxRowsPerFetch, and kMaxLobRowsPerFetch when the rows hold LOB locators or
// dynamically fetched values (whose memory grows with the values themselves).
inline constexpr size_t kMaxRowsPerFetch = 500;
inline constexpr size_t kMaxLobRowsPerFetch = 100;
inline constexpr size_t kFetchBufferBudget = 8 * 1024 * 1024;
// What a dynamically fetched value counts for in the buffer budget: its first piece.
inline constexpr size_t kFirstPieceBytes = 4096;

// Throws qm::Error for a type the driver cannot read (BFILE, object types, REF, nested
// cursors), naming the column and the type.
ColumnPlan planColumn(const Described& described);

size_t rowsPerFetch(const std::vector<ColumnPlan>& plans);

}  // namespace qm::db::oci
