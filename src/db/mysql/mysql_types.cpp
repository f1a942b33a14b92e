/*
 * Turns a result's field metadata into column descriptions and the text protocol's bytes into
 * typed values. describeField comes first: it takes a first answer from typeInfo and corrects it
 * with the field's character set, sign and decimals. The Column it gives then steers fieldValue,
 * which makes a number of a text only when the whole text parses and otherwise hands the
 * characters on unchanged. No state is kept between calls.
 */
#include "db/mysql/mysql_types.h"

#include <charconv>
#include <string_view>

namespace qm::db::mysql {

namespace {

// The server sends BINARY with the field type of CHAR, VARBINARY with that of VARCHAR and BLOB
// with that of TEXT; this character set number is what tells bytes from text.
constexpr unsigned kBinaryCharset = 63;

struct TypeInfo {
    ColumnType type;
    const char* name;
};

// The answer is provisional for strings and blobs: they come out as Text, since the field type
// alone does not show whether the content is binary, and describeField settles that. A type not
// listed becomes Other rather than an error.
TypeInfo typeInfo(enum_field_types t) {
    switch (t) {
        case MYSQL_TYPE_TINY:
            return {ColumnType::Integer, "TINYINT"};
        case MYSQL_TYPE_SHORT:
            return {ColumnType::Integer, "SMALLINT"};
        case MYSQL_TYPE_INT24:
            return {ColumnType::Integer, "MEDIUMINT"};
        case MYSQL_TYPE_LONG:
            return {ColumnType::Integer, "INT"};
        case MYSQL_TYPE_LONGLONG:
            return {ColumnType::Integer, "BIGINT"};
        case MYSQL_TYPE_YEAR:
            return {ColumnType::Integer, "YEAR"};
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            return {ColumnType::Decimal, "DECIMAL"};
        case MYSQL_TYPE_FLOAT:
            return {ColumnType::Float, "FLOAT"};
        case MYSQL_TYPE_DOUBLE:
            return {ColumnType::Float, "DOUBLE"};
        case MYSQL_TYPE_DATETIME:
            return {ColumnType::DateTime, "DATETIME"};
        case MYSQL_TYPE_TIMESTAMP:
            return {ColumnType::DateTime, "TIMESTAMP"};
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return {ColumnType::Date, "DATE"};
        case MYSQL_TYPE_TIME:
            return {ColumnType::Time, "TIME"};
        case MYSQL_TYPE_VARCHAR:
        case MYSQL_TYPE_VAR_STRING:
            return {ColumnType::Text, "VARCHAR"};
        case MYSQL_TYPE_STRING:
            return {ColumnType::Text, "CHAR"};
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
            return {ColumnType::Text, "BLOB"};
        case MYSQL_TYPE_BIT:
            return {ColumnType::Other, "BIT"};
        case MYSQL_TYPE_ENUM:
            return {ColumnType::Other, "ENUM"};
        case MYSQL_TYPE_SET:
            return {ColumnType::Other, "SET"};
        case MYSQL_TYPE_GEOMETRY:
            return {ColumnType::Other, "GEOMETRY"};
        case MYSQL_TYPE_JSON:
            return {ColumnType::Other, "JSON"};
        default:
            return {ColumnType::Other, "OTHER"};
    }
}

}  // namespace

Column describeField(const MYSQL_FIELD& field) {
    const TypeInfo info = typeInfo(field.type);
    Column c;
    c.name.assign(field.name, field.name_length);
    // org_table is the underlying table, not its alias in the query, and is empty for a computed
    // column.
    c.table.assign(field.org_table, field.org_table_length);
    c.type = info.type;
    c.typeName = info.name;
    c.length = static_cast<int64_t>(field.length);
    c.isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
    c.scale = static_cast<int>(field.decimals);
    // A VARCHAR field with the binary character set becomes Binary, named VARBINARY; a BLOB field
    // with it becomes Binary and stays BLOB, and with any other character set it stays Text and is
    // named TEXT.
    if (c.type == ColumnType::Text && field.charsetnr == kBinaryCharset) {
        c.type = ColumnType::Binary;
        c.typeName = field.type == MYSQL_TYPE_STRING || field.type == MYSQL_TYPE_VAR_STRING ||
                             field.type == MYSQL_TYPE_VARCHAR
                         ? "VARBINARY"
                         : "BLOB";
    } else if (c.type == ColumnType::Text && field.type >= MYSQL_TYPE_TINY_BLOB &&
               field.type <= MYSQL_TYPE_BLOB) {
        c.typeName = "TEXT";
    }
    if (c.type == ColumnType::Decimal) {
        // The display length of a DECIMAL(p,s) counts the sign and the point too.
        int p = static_cast<int>(field.length);
        // A signed DECIMAL(10,2) has length 12: one off for the point and one for the sign give
        // 10. The scale and the sign flag must already be set here.
        if (c.scale > 0)
            --p;
        if (!c.isUnsigned)
            --p;
        c.precision = p;
    } else if (c.type == ColumnType::Integer) {
        c.precision = static_cast<int>(field.length);
    }
    // Decimals count digits after the point or, for times, of the second: DATETIME(3) keeps 3. The
    // other types get scale 0 whatever the server sent.
    if (c.type != ColumnType::Decimal && c.type != ColumnType::DateTime &&
        c.type != ColumnType::Time && c.type != ColumnType::Float) {
        c.scale = 0;
    }
    return c;
}

// `column` must describe the same field. It records the character set only through the Text or
// Binary type, so charsetNumber is passed separately to decide for Other. `length` bounds the
// data, so zero bytes inside a value are kept.
Value fieldValue(const Column& column, unsigned charsetNumber, const char* data,
                 unsigned long length) {
    if (data == nullptr)
        return Value::null();
    std::string_view text(data, length);
    switch (column.type) {
        case ColumnType::Integer: {
            int64_t v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // Both tests are needed: ec reports overflow, as for 18446744073709551615, and ptr
            // short of the end reveals trailing characters that from_chars leaves unread.
            if (ec == std::errc() && ptr == text.data() + text.size())
                return Value::integer(v);
            return Value::decimal(std::string(text));  // BIGINT UNSIGNED beyond int64
        }
        case ColumnType::Decimal:
            return Value::decimal(std::string(text));
        case ColumnType::Float: {
            double v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec == std::errc() && ptr == text.data() + text.size())
                return Value::real(v);
            return Value::text(std::string(text));
        }
        case ColumnType::DateTime:
            return Value::dateTime(std::string(text));
        case ColumnType::Binary:
            return Value::bytes(std::string(text));
        case ColumnType::Other:
            // A BIT value, for example, arrives as raw bytes and not as digits.
            if (charsetNumber == kBinaryCharset)
                return Value::bytes(std::string(text));
            return Value::text(std::string(text));
        // Date and Time values end here with Text and keep the server's spelling.
        default:
            return Value::text(std::string(text));
    }
}

}  // namespace qm::db::mysql
