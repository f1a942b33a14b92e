// A column's DEFAULT, from Oracle to MySQL.
//
// A default is carried only when MySQL (MariaDB 10.2+, MySQL 8.0.16+) gives a new row
// exactly the value Oracle would: NULL, a number that the column keeps unchanged, a text
// literal that fits, or the current time at the column's precision. Anything Oracle would
// round, convert by the session's settings or compute (sequences, functions, arithmetic)
// is not carried, and the reason says why.
#pragma once

#include <string>
#include <string_view>

namespace qm::engine {

struct DefaultClause {
    enum class Kind { None, Carried, NotCarried };
    Kind kind = Kind::None;
    std::string text;  // Carried: the text that follows DEFAULT in MySQL; NotCarried: why not
};

// oracleDefault: USER_TAB_COLUMNS.DATA_DEFAULT as Oracle keeps it (the text as written,
// often with trailing blanks or a line break). mysqlType: the column's MySQL type text, as
// mysqlTypeText gives it (" decimal(10,2)", " varchar(40)", " DATETIME(6)", ...).
//
// The type text alone decides, so a caller passes only the columns whose MySQL type holds
// the Oracle value as it is: not, for instance, a CHAR column (Oracle pads its default
// with blanks, a varchar does not) or one copied as text of another type (BINARY_DOUBLE,
// INTERVAL).
DefaultClause mysqlDefault(std::string_view oracleDefault, std::string_view mysqlType,
                           bool notNull);

}  // namespace qm::engine
