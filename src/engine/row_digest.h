// The canonical form of a row for verification, and an order-independent digest of rows.
//
// A value read from the source is put in the form the copy sends it (after the same fit
// to the target column) and a value read back from MySQL in the form the server gives
// it; both are then normalised so that equal values are equal: numbers as exact decimals
// without spare zeros (1.50 in a decimal(5,2) equals the 1.5 sent), floating-point
// columns by their value at the column's precision, date-times without trailing zeros of
// their fraction, CHAR columns without the trailing blanks MySQL drops. Text and bytes
// compare byte for byte, and NULL differs from ''.
//
// The digest of a table is the count of its rows and the sum, modulo 2^128, of a 128-bit
// BLAKE2b hash of each row's canonical form: it does not depend on the order of the rows,
// so both sides are read in one pass each, in whatever order the servers give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/driver.h"
#include "db/value.h"

namespace qm::engine {

// Appends the canonical form of `value`, bound for (or read from) `column`, to `out`:
// a tag and, for a value, its length and bytes.
void appendCanonical(const db::Value& value, const db::Column& column, std::string& out);

// The canonical form of one value on its own (tag, length and bytes).
std::string canonical(const db::Value& value, const db::Column& column);

// Orders two canonical values of the same column as the servers order a key by it:
// numbers by value, anything else byte by byte. <0, 0 or >0.
int compareCanonical(std::string_view a, std::string_view b, const db::Column& column);

// A readable text of a canonical value, for messages: NULL, a number as it is, bytes in
// hexadecimal, anything else in quotes (so that '' shows apart from NULL); long values by
// their start and length.
std::string canonicalText(std::string_view canonicalValue, const db::Column& column);

// The 128-bit BLAKE2b hash of a row's canonical form.
struct RowHash {
    uint64_t low = 0;
    uint64_t high = 0;
    auto operator<=>(const RowHash&) const = default;
};

RowHash rowHash(std::string_view canonicalRow);

// A hash as 32 hexadecimal digits (its low 64 bits first), and back; nothing for a text
// of another form.
std::string hashText(const RowHash& hash);
std::optional<RowHash> hashOfText(std::string_view text);

class RowDigest {
public:
    void add(std::string_view canonicalRow) { add(rowHash(canonicalRow)); }
    void add(const RowHash& hash);
    // Takes out a row added before (one the copy set aside, say).
    void remove(const RowHash& hash);
    bool operator==(const RowDigest&) const = default;
    uint64_t rows() const { return rows_; }

private:
    uint64_t rows_ = 0;
    uint64_t low_ = 0;  // the sum's low and high 64 bits
    uint64_t high_ = 0;
};

}  // namespace qm::engine
