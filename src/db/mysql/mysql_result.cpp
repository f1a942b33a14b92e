/*
 * Presents a client library result as a Cursor whose values are typed by column. The constructor
 * describes the fields once through describeField; each fetch then passes the row's raw text
 * through fieldValue, with the stored column and character set number. The converted values stay
 * in the cursor until the next row replaces them or take moves them out. Both factories build the
 * same class and differ only in whether the end of the rows is checked for an error.
 */
#include "db/mysql/mysql_result.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "db/mysql/mysql_packet_limit.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// The character set number of binary data. TEXT and BLOB share their field types, as do VARCHAR
// and VARBINARY, so this number is what tells them apart.
constexpr unsigned kBinaryCharset = 63;

struct TypeInfo {
    ColumnType type;
    const char* name;
};

// A first mapping from the field type alone; describeField corrects the Text entries once it has
// looked at the character set. Unlisted types become Other, so their values still come through as
// text or bytes. The names are string literals, so the pointers stay valid.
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

class MysqlCursor final : public Cursor {
public:
    // A null result is allowed and gives a cursor without columns whose fetch returns false at
    // once. Otherwise columns_, charsets_ and row_ have the same size and share their index.
    MysqlCursor(ConnectionHandle connection, ResultHandle result, bool streaming,
                std::optional<size_t> rowLimit)
        : connection_(std::move(connection)),
          result_(std::move(result)),
          streaming_(streaming),
          rowLimit_(rowLimit) {
        if (!result_)
            return;
        const unsigned n = mysql_num_fields(result_.get());
        const MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
        for (unsigned i = 0; i < n; ++i) {
            columns_.push_back(describeField(fields[i]));
            charsets_.push_back(fields[i].charsetnr);
        }
        row_.resize(n);
    }

    const std::vector<Column>& columns() const override { return columns_; }

    bool fetch() override {
        if (!result_)
            return false;
        MYSQL_ROW row = mysql_fetch_row(result_.get());
        // A null row means either the end or a failure. While streaming, rows still come from the
        // server, so the error number decides; without that check a lost connection would look
        // like a complete result. A stored result does not ask, as an error on the shared
        // connection need not be its own.
        if (row == nullptr) {
            if (streaming_ && mysql_errno(connection_.get()) != 0)
                throw Error(lastError(connection_.get()));
            return false;
        }
        // Fields can contain NUL bytes, so their lengths must come from the library. They belong
        // to the row just fetched.
        const unsigned long* lengths = mysql_fetch_lengths(result_.get());
        // Checked before the conversion, so a row over the limit is not copied and row_ keeps its
        // former values.
        if (rowLimit_)
            requireWithinLimit(row, lengths);
        for (size_t i = 0; i < row_.size(); ++i) {
            row_[i] = fieldValue(columns_[i], charsets_[i], row[i], lengths[i]);
        }
        return true;
    }

    const Value& value(size_t index) const override {
        if (index >= row_.size())
            throw Error("Field index out of range");
        return row_[index];
    }

    // Leaves a default Value behind, so a second take, or value, for the same index does not see
    // the data again until another row is fetched.
    Value take(size_t index) override {
        if (index >= row_.size())
            throw Error("Field index out of range");
        return std::exchange(row_[index], Value());
    }

private:
    // The client library read the row under the protocol's limit; the user's own limit
    // fails the query here, with the connection still in step with the server.
    void requireWithinLimit(MYSQL_ROW row, const unsigned long* lengths) const {
        size_t bytes = 0;
        std::string table;
        for (size_t i = 0; i < row_.size(); ++i) {
            bytes += row[i] == nullptr ? 1 : fieldPacketBytes(lengths[i]);
            // Columns computed by an expression have no table, so the first column that names one
            // supplies it for the message.
            if (table.empty())
                table = columns_[i].table;
        }
        // The slack grows with the columns: with a limit of 1000 and 2 columns, a row is refused
        // above 1128 bytes.
        if (bytes > *rowLimit_ + kReadSlackPerColumn * row_.size())
            throw Error(rowOverLimitMessage(table, bytes, *rowLimit_));
    }

    // Must stay declared before result_: members are destroyed in reverse order, and freeing a
    // partly read streaming result still reads from the connection.
    ConnectionHandle connection_;  // keeps the connection alive while the result is read
    ResultHandle result_;
    bool streaming_ = false;
    std::optional<size_t> rowLimit_;  // the user's max-allowed-packet
    std::vector<Column> columns_;
    std::vector<unsigned> charsets_;
    std::vector<Value> row_;
};

}  // namespace

Column describeField(const MYSQL_FIELD& field) {
    const TypeInfo info = typeInfo(field.type);
    Column c;
    c.name.assign(field.name, field.name_length);
    // The table's own name, not the alias used in the query.
    c.table.assign(field.org_table, field.org_table_length);
    c.type = info.type;
    c.typeName = info.name;
    c.length = static_cast<int64_t>(field.length);
    c.isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
    c.scale = static_cast<int>(field.decimals);
    if (c.type == ColumnType::Text && field.charsetnr == kBinaryCharset) {
        c.type = ColumnType::Binary;
        c.typeName = field.type == MYSQL_TYPE_STRING || field.type == MYSQL_TYPE_VAR_STRING ||
                             field.type == MYSQL_TYPE_VARCHAR
                         ? "VARBINARY"
                         : "BLOB";
    } else if (c.type == ColumnType::Text && field.type >= MYSQL_TYPE_TINY_BLOB &&
               field.type <= MYSQL_TYPE_BLOB) {
        // The range above relies on the four blob types having consecutive enum values. With a
        // character set other than binary they hold text.
        c.typeName = "TEXT";
    }
    if (c.type == ColumnType::Decimal) {
        // The display length of a DECIMAL(p,s) counts the sign and the point too.
        int p = static_cast<int>(field.length);
        // A signed DECIMAL(10,2) has length 12; less one for the point and one for the sign, the
        // precision is 10.
        if (c.scale > 0)
            --p;
        if (!c.isUnsigned)
            --p;
        c.precision = p;
    } else if (c.type == ColumnType::Integer) {
        c.precision = static_cast<int>(field.length);
    }
    // Date-times and times keep their count of fractional-second digits here. For the types not
    // listed the reported decimals are dropped, since strings can carry a marker value there
    // instead of a scale.
    if (c.type != ColumnType::Decimal && c.type != ColumnType::DateTime &&
        c.type != ColumnType::Time && c.type != ColumnType::Float) {
        c.scale = 0;
    }
    return c;
}

// Numbers must parse to their last character; otherwise the text is kept in another kind of Value,
// so nothing is cut off or rounded to fit. The character set number matters only for
// ColumnType::Other.
Value fieldValue(const Column& column, unsigned charsetNumber, const char* data,
                 unsigned long length) {
    // Only a null pointer is SQL NULL; an empty string arrives as a non-null pointer with length
    // 0.
    if (data == nullptr)
        return Value::null();
    std::string_view text(data, length);
    switch (column.type) {
        case ColumnType::Integer: {
            int64_t v = 0;
            // from_chars ignores the locale and reports overflow: 18446744073709551615 does not
            // fit int64_t, so it goes on as a decimal with its digits intact.
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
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
            if (charsetNumber == kBinaryCharset)
                return Value::bytes(std::string(text));
            return Value::text(std::string(text));
        // Takes Text, and also Date and Time, which stay in the server's own notation.
        default:
            return Value::text(std::string(text));
    }
}

// For a result whose rows are already stored on the client: a null row is taken as the end.
std::unique_ptr<Cursor> makeCursor(ConnectionHandle connection, ResultHandle result,
                                   std::optional<size_t> rowLimit) {
    return std::make_unique<MysqlCursor>(std::move(connection), std::move(result), false, rowLimit);
}

// For a result still being read from the server: a failure midway makes fetch throw.
std::unique_ptr<Cursor> makeStreamingCursor(ConnectionHandle connection, ResultHandle result,
                                            std::optional<size_t> rowLimit) {
    return std::make_unique<MysqlCursor>(std::move(connection), std::move(result), true, rowLimit);
}

}  // namespace qm::db::mysql
