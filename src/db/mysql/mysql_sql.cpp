/*
 * Turns a row batch into INSERT text. forEachInsertStatement builds the head once, has appendRow
 * add one row at a time to a growing string, and passes a statement to the sender when the next
 * row would exceed the budget. Escaping and sending are left to the caller's functions.
 */
#include "db/mysql/mysql_sql.h"

namespace qm::db::mysql {

std::string quoteIdentifier(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out.push_back('`');
    for (char c : name) {
        if (c == '`')
            out.push_back('`');
        out.push_back(c);
    }
    out.push_back('`');
    return out;
}

namespace {

void appendQuoted(std::string& out, std::string_view text, const Escaper& escape) {
    out.push_back('\'');
    escape(out, text);
    out.push_back('\'');
}

void appendHex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.append("X'");
    // Unsigned, because a byte from 0x80 up in a signed char would make b >> 4 a negative index.
    // 0xAF becomes AF.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    out.push_back('\'');
}

std::string insertHead(const InsertBatch& batch) {
    std::string head = "INSERT INTO " + quoteIdentifier(batch.table) + " (";
    for (size_t i = 0; i < batch.columns.size(); ++i) {
        if (i > 0)
            head.push_back(',');
        head.append(quoteIdentifier(batch.columns[i]));
    }
    head.append(") VALUES ");
    return head;
}

void appendRow(std::string& out, const InsertBatch& batch, size_t row, const Escaper& escape) {
    const std::vector<Value>& values = batch.rows[row];
    // Unless unset is empty it needs an entry for every row, since it is indexed by row without a
    // check.
    const std::vector<bool>* unset = batch.unset.empty() ? nullptr : &batch.unset[row];
    out.push_back('(');
    for (size_t c = 0; c < batch.columns.size(); ++c) {
        if (c > 0)
            out.push_back(',');
        // A row shorter than the column list is filled up: 3 columns and 2 values give
        // (v1,v2,DEFAULT). A Null value is different and becomes NULL.
        const bool isUnset =
            c >= values.size() || (unset != nullptr && c < unset->size() && (*unset)[c]);
        if (isUnset) {
            out.append("DEFAULT");
        } else {
            appendLiteral(out, values[c], escape);
        }
    }
    out.push_back(')');
}

}  // namespace

void appendLiteral(std::string& out, const Value& value, const Escaper& escape) {
    switch (value.kind()) {
        case Value::Kind::Null:
            out.append("NULL");
            break;
        case Value::Kind::Integer:
            out.append(std::to_string(value.asInteger()));
            break;
        case Value::Kind::Double:
            appendQuoted(out, shortestText(value.asDouble()), escape);
            break;
        case Value::Kind::Bytes:
            appendHex(out, value.asString());
            break;
        case Value::Kind::Decimal:
        case Value::Kind::Text:
        case Value::Kind::DateTime:
            appendQuoted(out, value.asString(), escape);
            break;
    }
}

void forEachInsertStatement(const InsertBatch& batch, size_t budget, const Escaper& escape,
                            const StatementSender& send) {
    if (batch.rows.empty())
        return;
    const std::string head = insertHead(batch);
    std::string statement = head;
    size_t firstRow = 0;
    for (size_t r = 0; r < batch.rows.size(); ++r) {
        const size_t mark = statement.size();
        if (r > firstRow)
            statement.push_back(',');
        appendRow(statement, batch, r, escape);
        // With budget 100, a head of 30 bytes and rows of 40, row 0 makes 70 and row 1 makes 111,
        // so row 0 is sent and row 1 starts the next statement. Without r > firstRow, a single
        // oversized row would send a statement with no rows.
        if (statement.size() > budget && r > firstRow) {
            // This row does not fit any more: send what was there and start over with it.
            std::string tail = statement.substr(mark + 1);
            statement.resize(mark);
            if (!send(statement, firstRow, r - firstRow))
                return;
            statement = head;
            statement.append(tail);
            firstRow = r;
        }
    }
    // A split carries its row over, so at least one row is still unsent here.
    send(statement, firstRow, batch.rows.size() - firstRow);
}

}  // namespace qm::db::mysql
