// How the SQLite sample source describes its columns and hands out their values.
//
// The sample's data tables declare their columns with Oracle type texts
// ("NUMBER(12,2)", "VARCHAR2(40)", "DATE", "BLOB", "BINARY_DOUBLE", ...). SQLite's type
// affinity may store a NUMBER as an integer, a real or a text, so values are mapped by
// the declared type, not by how SQLite happened to store them.
#pragma once

#include <sqlite3.h>

#include <string>

#include "db/driver.h"

namespace qm::db::sqlite {

// What kind of Value a column gives; ByStorage for columns declared without a type
// (and for expressions), whose values follow SQLite's storage class.
enum class ValueClass { Decimal, DateTime, Double, Bytes, Text, ByStorage };

struct DeclaredColumn {
    Column column;
    ValueClass valueClass = ValueClass::ByStorage;
};

// `declaredType` may be null or empty.
DeclaredColumn describeDeclared(std::string name, std::string table, const char* declaredType);

// The value of column `index` of the statement's current row.
Value readValue(sqlite3_stmt* statement, int index, ValueClass valueClass);

}  // namespace qm::db::sqlite
