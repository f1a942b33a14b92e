// Readable test output for values.
#pragma once

#include <ostream>

#include "db/value.h"

namespace qm::db {

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Value. Bytes print as hex, keeping zero bytes visible in failures.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << kindName(v.kind());
    if (v.isNull())
        return;
    *os << "(";
    if (v.kind() == Value::Kind::Bytes) {
        static constexpr char kHex[] = "0123456789abcdef";
        for (unsigned char b : v.asString())
            *os << kHex[b >> 4] << kHex[b & 15];
    } else {
        *os << v.toText();
    }
    *os << ")";
}

}  // namespace qm::db
