// Which of the server's warnings and notes mean that a stored value is not the value sent.
//
// Strict mode turns most such cases into errors, but not all: a date-time stored into a
// DATE or TIME column, for example, loses its time or its date with only a note (1265),
// and LOAD DATA reports refused values and skipped duplicates as warnings. A row whose
// statement left such a warning is treated exactly like a row the server refused.
#pragma once

#include <mysql.h>

#include <optional>
#include <string>
#include <string_view>

namespace qm::db::mysql {

struct ServerWarning {
    std::string level;  // "Note", "Warning" or "Error"
    unsigned code = 0;
    std::string message;
};

// True when a warning of this level and code says a value was cut, changed, converted,
// replaced by a default, or a row was not stored. Every "Warning" and "Error" counts; a
// note counts when its code is one of the value-changing codes (1265 "Data truncated" and
// its kin, see the .cpp); other notes change no value.
bool changesValue(std::string_view level, unsigned code);

// The first warning of the last statement on `connection` that changes a value, read with
// SHOW WARNINGS; nothing when there is none. Throws qm::Error when the warnings cannot be
// read.
std::optional<ServerWarning> firstValueChange(MYSQL* connection);

// The row a server message names ("... at row 50" gives 50), counted from 1 within its
// statement; nothing when the message names none.
std::optional<size_t> rowInMessage(std::string_view message);

}  // namespace qm::db::mysql
