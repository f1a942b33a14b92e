// A CHECK constraint's condition, from Oracle to MySQL.
//
// The condition is read by a small grammar: OR, AND, NOT and parentheses over
// comparisons, [NOT] IN lists of literals, [NOT] BETWEEN, IS [NOT] NULL and [NOT] LIKE,
// between columns and number or text literals. A condition is carried only when MySQL
// (MariaDB 10.2+, MySQL 8.0.16+) decides every row as Oracle does: the output is fully
// parenthesised, text is compared byte for byte as Oracle's binary comparison does, and
// blank-padded CHAR values are compared with their trailing blanks taken off. Anything
// else (functions, arithmetic, date literals, a number compared with text) is not
// carried, with the reason.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm::engine {

// Number: NUMBER (decimal, int, bigint in MySQL); Text: VARCHAR2/NVARCHAR2/CLOB-like
// (Oracle compares it non-padded); FixedText: CHAR/NCHAR (Oracle compares it blank-padded
// with literals); DateTime: DATE/TIMESTAMP; Other: anything else (BINARY_DOUBLE, RAW,
// INTERVAL, ...), which a check may only test for NULL.
enum class CheckColumnKind { Number, Text, FixedText, DateTime, Other };

struct CheckColumn {
    std::string name;  // the column's name in MySQL, unquoted
    CheckColumnKind kind = CheckColumnKind::Other;
};

struct CheckClause {
    bool carried = false;
    std::string text;  // carried: the MySQL condition, in parentheses; else why not
};

// condition: USER_CONSTRAINTS.SEARCH_CONDITION. column: looks up an Oracle column name
// (unquoted identifiers are folded to upper case first, as Oracle does; "quoted" ones kept
// exactly) and gives its facts, or nullopt when the table has no such column.
// exactText: false when string comparisons cannot be made byte-exact in the table's
// character set; then no condition involving a text literal or comparing text is carried.
// That is so for ucs2, utf16 and utf32 (an ASCII letter is more than one byte), and also
// for the character sets whose multi-byte characters may hold ASCII bytes (sjis, cp932,
// gbk, big5, gb18030), where a LIKE pattern could match inside a character.
CheckClause mysqlCheck(std::string_view condition,
                       const std::function<std::optional<CheckColumn>(const std::string&)>& column,
                       bool exactText);

}  // namespace qm::engine
