/*
 * Reduces a table to a row count and a sum of row checksums, both computed by the server in one
 * SELECT. Both fingerprint overloads go through fingerprintWhere and differ only in the WHERE
 * clause they pass. The sum stays a decimal text from the answer through operator+, so no integer
 * type limits its length.
 */
#include "bench/table_fingerprint.h"

#include <algorithm>
#include <stdexcept>

#include "engine/sql_text.h"

namespace qm::bench {

namespace {

Fingerprint fingerprintWhere(BenchClient& client, const TableShape& shape, const std::string& table,
                             const std::string& condition) {
    // Each value is marked so that NULL, '' and a value with the separator in it stay
    // apart: CONCAT gives NULL for a NULL column, which becomes 'n'.
    std::string row;
    for (const SourceColumn& c : shape.columns) {
        if (!row.empty())
            row += ",";
        row += "IFNULL(CONCAT('v'," + engine::mysqlName(c.name) + "),'n')";
    }
    // SUM over no rows is NULL, so COALESCE makes an empty table's checksum 0, a text that
    // addDecimals accepts. The condition brings its own leading space.
    const std::string sql = "SELECT COUNT(*), COALESCE(SUM(CRC32(CONCAT_WS('|'," + row +
                            "))),0) FROM " + engine::mysqlName(table) + condition;
    const std::vector<std::string> values = client.firstRow(sql);
    if (values.size() != 2)
        throw std::runtime_error("unexpected answer to: " + sql);
    return {std::stoll(values[0]), values[1]};
}

// Decimal texts added digit by digit: the server's SUM is a DECIMAL of any length.
std::string addDecimals(const std::string& a, const std::string& b) {
    auto digits = [](const std::string& text) {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("not a checksum: '" + text + "'");
    };
    digits(a);
    digits(b);
    std::string sum;
    int carry = 0;
    // Works from the last digit and keeps going while a carry is left. For 95 and 7 it pushes 2, 0
    // and 1, which reads 102 once reversed.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        sum.push_back(static_cast<char>('0' + (x + y + carry) % 10));
        carry = (x + y + carry) / 10;
    }
    // Leading zeros sit at the back here. Equality compares the texts, so 007 and 7 would count as
    // different sums; one digit is kept for zero.
    while (sum.size() > 1 && sum.back() == '0')
        sum.pop_back();
    return {sum.rbegin(), sum.rend()};
}

}  // namespace

Fingerprint operator+(const Fingerprint& a, const Fingerprint& b) {
    return {a.rows + b.rows, addDecimals(a.checksum, b.checksum)};
}

Fingerprint fingerprint(BenchClient& client, const TableShape& shape, const std::string& table,
                        int64_t upToId) {
    if (shape.key.empty())
        throw std::logic_error("the rows of " + shape.sourceTable + " have no id to count by");
    return fingerprintWhere(
        client, shape, table,
        " WHERE " + engine::mysqlName(shape.key) + " <= " + std::to_string(upToId));
}

Fingerprint fingerprint(BenchClient& client, const TableShape& shape, const std::string& table) {
    return fingerprintWhere(client, shape, table, "");
}

}  // namespace qm::bench
