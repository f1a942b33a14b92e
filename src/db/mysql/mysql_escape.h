// Escaping of values for the two text forms the driver sends: SQL string literals and
// the fields of LOAD DATA's default text format.
//
// The session always talks utf8mb4, where no byte of a multi-byte character is below
// 0x80, so looking at single bytes is exact and needs no help from the client library.
#pragma once

#include <string>
#include <string_view>

#include "db/value.h"

namespace qm::db::mysql {

// Appends `text` escaped for use between single quotes: NUL, LF, CR, Ctrl-Z, the
// backslash and both quotes get a backslash form.
void appendEscaped(std::string& out, std::string_view text);

// Appends one field of a LOAD DATA row (tab-separated fields, LF-ended lines, backslash
// as the escape): NULL as \N; tab, LF, NUL and the backslash escaped; everything else,
// bytes included, as it is. Numbers travel as exact text, as in the INSERT literals.
void appendLoadField(std::string& out, const Value& value);

}  // namespace qm::db::mysql
