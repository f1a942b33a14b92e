/*
 * Translates between SQLite's loosely typed cells and the program's Values. describeDeclared reads
 * a column's declared type text once and picks a ValueClass; readValue then gets that class back
 * for each cell and converts whatever storage SQLite chose into the matching kind of Value. The
 * class wins over the storage, except for NULL, which is Null in any column, and for ByStorage
 * columns.
 */
#include "db/sqlite/sqlite_types.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "platform/text.h"

namespace qm::db::sqlite {

namespace {

// Compared with the upper-cased name before the parenthesis, so entries must be in capitals and
// without arguments. FLOAT, REAL and DOUBLE count as decimals here and travel as text; only the
// BINARY_ types become doubles.
constexpr std::array<std::string_view, 14> kNumberTypes = {
    "NUMBER", "NUMERIC", "DECIMAL",   "DEC",   "INTEGER", "INT",    "SMALLINT",
    "BIGINT", "TINYINT", "MEDIUMINT", "FLOAT", "REAL",    "DOUBLE", "DOUBLE PRECISION"};

bool isOneOf(std::string_view base, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (base == n)
            return true;
    }
    return false;
}

// The whole numbers inside the first pair of parentheses: "NUMBER(12,2)" -> 12, 2.
void readArguments(std::string_view type, int& first, int& second) {
    const size_t open = type.find('(');
    if (open == std::string_view::npos)
        return;
    const char* p = type.data() + open + 1;
    const char* end = type.data() + type.size();
    // On failure from_chars leaves its target alone, so the caller's zeros stand for absent
    // arguments.
    auto [next, ec] = std::from_chars(p, end, first);
    if (ec != std::errc())
        return;
    while (next < end && *next == ' ')
        ++next;
    // "VARCHAR2(40 CHAR)" stops here with first = 40, since no comma follows. A minus sign is
    // accepted after the comma: "NUMBER(5,-2)" gives second = -2.
    if (next < end && *next == ',') {
        ++next;
        while (next < end && *next == ' ')
            ++next;
        std::from_chars(next, end, second);
    }
}

std::string storedText(sqlite3_stmt* st, int i) {
    // The text must be asked for before the byte count: this call may convert the cell, and the
    // count is that of the converted form. Using the count also keeps any zero bytes inside the
    // text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    return p != nullptr ? std::string(p, static_cast<size_t>(n)) : std::string();
}

std::string storedBytes(sqlite3_stmt* st, int i) {
    // SQLite returns a null pointer for a blob of length zero, which becomes an empty string.
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
    const int n = sqlite3_column_bytes(st, i);
    return p != nullptr ? std::string(p, static_cast<size_t>(n)) : std::string();
}

// Text of a number as SQLite stored it; a real is written so that it reads back exactly.
std::string numberText(sqlite3_stmt* st, int i, int storage) {
    if (storage == SQLITE_INTEGER)
        return std::to_string(sqlite3_column_int64(st, i));
    if (storage == SQLITE_FLOAT)
        return shortestText(sqlite3_column_double(st, i));
    if (storage == SQLITE_BLOB)
        return storedBytes(st, i);
    return storedText(st, i);
}

Value doubleValue(sqlite3_stmt* st, int i, int storage) {
    if (storage == SQLITE_FLOAT)
        return Value::real(sqlite3_column_double(st, i));
    if (storage == SQLITE_INTEGER) {
        // Whole numbers beyond 2^53 may round here, as a double cannot hold them all.
        return Value::real(static_cast<double>(sqlite3_column_int64(st, i)));
    }
    // Text such as "Infinity" or "NaN" that affinity left as it was.
    std::string text = storedText(st, i);
    std::string_view s = text;
    // from_chars accepts a minus but no plus. Only the view is shortened, so text that turns out
    // not to be a number is returned with its sign.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "+1.5" gives 1.5, while "1.5x" and an out-of-range "1e999"
    // stay text.
    if (!s.empty() && ec == std::errc() && ptr == s.data() + s.size())
        return Value::real(v);
    return Value::text(std::move(text));  // not a number: the target decides what to do
}

}  // namespace

DeclaredColumn describeDeclared(std::string name, std::string table, const char* declaredType) {
    DeclaredColumn d;
    d.column.name = std::move(name);
    d.column.table = std::move(table);
    const std::string declared = qm::text::trim(declaredType != nullptr ? declaredType : "");
    d.column.typeName = declared;
    const std::string upper = qm::text::toUpperAscii(declared);
    // For "NUMBER(12,2)" the base is "NUMBER" with arguments 12 and 2. Without a parenthesis find
    // gives npos and the whole text is kept.
    const std::string base = qm::text::trim(std::string_view(upper).substr(0, upper.find('(')));
    int first = 0;
    int second = 0;
    readArguments(upper, first, second);

    if (base.empty()) {
        d.valueClass = ValueClass::ByStorage;
        d.column.type = ColumnType::Other;
    } else if (base == "DATE" || base.starts_with("TIMESTAMP")) {
        d.valueClass = ValueClass::DateTime;
        d.column.type = ColumnType::DateTime;
        // Looks for the parenthesis rather than at `first`, so that "TIMESTAMP(0)" keeps 0 while a
        // bare "TIMESTAMP" gets Oracle's default of 6.
        d.column.scale = base == "DATE" ? 0 : (upper.find('(') != std::string::npos ? first : 6);
    } else if (isOneOf(base, {"BINARY_DOUBLE", "BINARY_FLOAT"})) {
        d.valueClass = ValueClass::Double;
        d.column.type = ColumnType::Float;
    } else if (isOneOf(base, {"BLOB", "RAW", "LONG RAW", "BFILE"})) {
        d.valueClass = ValueClass::Bytes;
        d.column.type = ColumnType::Binary;
        d.column.length = first;
    } else if (std::find(kNumberTypes.begin(), kNumberTypes.end(), base) != kNumberTypes.end()) {
        d.valueClass = ValueClass::Decimal;
        d.column.type = ColumnType::Decimal;
        d.column.precision = first;
        d.column.scale = second;
    } else {
        // Any other name lands here, so an unknown type is handled as text; "VARCHAR2(40)" gets
        // length 40 and "CLOB" length 0.
        d.valueClass = ValueClass::Text;
        d.column.type = ColumnType::Text;
        d.column.length = first;
    }
    return d;
}

Value readValue(sqlite3_stmt* st, int i, ValueClass valueClass) {
    // Must come before any text or blob call on this cell, since a conversion leaves the reported
    // type undefined.
    const int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL)
        return Value::null();
    switch (valueClass) {
        case ValueClass::Decimal:
            return Value::decimal(numberText(st, i, storage));
        case ValueClass::DateTime:
            return Value::dateTime(numberText(st, i, storage));
        case ValueClass::Double:
            return doubleValue(st, i, storage);
        case ValueClass::Bytes:
            return Value::bytes(storedBytes(st, i));
        case ValueClass::Text:
            // A number stored in a text column comes out as its digits: integer 7 gives "7".
            return Value::text(numberText(st, i, storage));
        case ValueClass::ByStorage:
            break;
    }
    switch (storage) {
        case SQLITE_INTEGER:
            return Value::integer(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT:
            return Value::real(sqlite3_column_double(st, i));
        case SQLITE_BLOB:
            return Value::bytes(storedBytes(st, i));
        default:
            return Value::text(storedText(st, i));
    }
}

}  // namespace qm::db::sqlite
