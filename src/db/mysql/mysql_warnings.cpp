#include "db/mysql/mysql_warnings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "db/mysql/mysql_handle.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// The server's codes for a value that was not stored as sent, or a row that was not
// stored at all.
constexpr std::array<unsigned, 17> kValueChanged = {
    1022,  // ER_DUP_KEY: a row not stored, its key taken
    1048,  // ER_BAD_NULL_ERROR: NULL into NOT NULL, the default stored instead
    1062,  // ER_DUP_ENTRY: a row not stored (LOAD DATA reports duplicates as warnings)
    1261,  // ER_WARN_TOO_FEW_RECORDS: a row short of columns
    1262,  // ER_WARN_TOO_MANY_RECORDS: a row cut short
    1263,  // ER_WARN_NULL_TO_NOTNULL: the column set to its default
    1264,  // ER_WARN_DATA_OUT_OF_RANGE: a number clipped to the column's range
    1265,  // WARN_DATA_TRUNCATED: a value cut, e.g. a date-time into DATE or TIME
    1292,  // ER_TRUNCATED_WRONG_VALUE: an incorrect date-time or number cut or zeroed
    1300,  // ER_INVALID_CHARACTER_STRING: bytes not valid in the character set
    1366,  // ER_TRUNCATED_WRONG_VALUE_FOR_FIELD: an incorrect value converted
    1367,  // ER_ILLEGAL_VALUE_FOR_TYPE
    1406,  // ER_DATA_TOO_LONG: a text cut to the column's length
    1441,  // ER_DATETIME_FUNCTION_OVERFLOW
    1916,  // ER_DATA_OVERFLOW (MariaDB): a value truncated in a conversion
    1917,  // ER_DATA_TRUNCATED (MariaDB)
    1918,  // ER_BAD_DATA (MariaDB): an illegal value converted
};

}  // namespace

bool changesValue(std::string_view level, unsigned code) {
    if (level != "Note")
        return true;
    return std::find(kValueChanged.begin(), kValueChanged.end(), code) != kValueChanged.end();
}

std::optional<ServerWarning> firstValueChange(MYSQL* connection) {
    static constexpr std::string_view kShow = "SHOW WARNINGS";
    if (mysql_real_query(connection, kShow.data(), kShow.size()) != 0)
        throw Error(lastError(connection));
    ResultHandle result(mysql_store_result(connection));
    if (!result)
        throw Error(lastError(connection));
    if (mysql_num_fields(result.get()) < 3)
        return std::nullopt;
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        ServerWarning w;
        w.level.assign(row[0] != nullptr ? row[0] : "", row[0] != nullptr ? lengths[0] : 0);
        w.code = row[1] != nullptr ? static_cast<unsigned>(std::strtoul(row[1], nullptr, 10)) : 0;
        w.message.assign(row[2] != nullptr ? row[2] : "", row[2] != nullptr ? lengths[2] : 0);
        if (changesValue(w.level, w.code))
            return w;
    }
    return std::nullopt;
}

std::optional<size_t> rowInMessage(std::string_view message) {
    static constexpr std::string_view kAtRow = " at row ";
    const size_t at = message.rfind(kAtRow);
    if (at == std::string_view::npos)
        return std::nullopt;
    size_t row = 0;
    size_t i = at + kAtRow.size();
    const size_t start = i;
    for (; i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i) {
        if (row > 1'000'000'000)
            return std::nullopt;
        row = row * 10 + static_cast<size_t>(message[i] - '0');
    }
    if (i == start || i != message.size() || row == 0)
        return std::nullopt;
    return row;
}

}  // namespace qm::db::mysql
