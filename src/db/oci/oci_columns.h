// How each column of a result is fetched: from what describe says of it to the external
// type asked of the client, the bytes a row needs in the fetch buffer, and the kind of
// value it becomes.
//
// Numbers, dates, timestamps and intervals are asked for as text in the session's forms
// (oci_formats.h), so no value passes through a binary floating-point number on its way.
// RAW arrives as bytes, BINARY_FLOAT and BINARY_DOUBLE as native numbers, LOBs through
// locators that are read in pieces, and LONG and LONG RAW whole up to a bound.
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
    Text,           // character data, and intervals
    Decimal,        // NUMBER and FLOAT as exact text
    DateTime,       // DATE, TIMESTAMP, TIMESTAMP WITH LOCAL TIME ZONE (in UTC)
    ZonedDateTime,  // TIMESTAMP WITH TIME ZONE, moved to UTC
    Float,          // BINARY_FLOAT
    Double,         // BINARY_DOUBLE
    Bytes,          // RAW
    LongText,       // LONG
    LongBytes,      // LONG RAW
    ClobText,       // CLOB and NCLOB through a locator
    BlobBytes,      // BLOB through a locator
};

struct ColumnPlan {
    Column column;
    Reading reading = Reading::Text;
    ub2 defineType = sqlt::kChr;
    size_t width = 0;  // bytes of one row's value in the fetch buffer
    ub1 charsetForm = csform::kImplicit;
};

// The most bytes read from one LONG or LONG RAW value: what the target's mediumtext
// (the type those columns get) holds. A longer value stops the transfer with a message
// instead of arriving cut.
inline constexpr size_t kLongLimit = 16 * 1024 * 1024 - 1;

// Rows fetched per round trip: as many as fit the buffer budget, at most
// kMaxRowsPerFetch, and kMaxLobRowsPerFetch when the rows hold LOB locators.
inline constexpr size_t kMaxRowsPerFetch = 500;
inline constexpr size_t kMaxLobRowsPerFetch = 100;
inline constexpr size_t kFetchBufferBudget = 8 * 1024 * 1024;

// Throws qm::Error for a type the driver cannot read (BFILE, object types, REF, nested
// cursors), naming the column.
ColumnPlan planColumn(const Described& described);

size_t rowsPerFetch(const std::vector<ColumnPlan>& plans);

}  // namespace qm::db::oci
