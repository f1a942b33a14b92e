// A MySQL column type that a user wrote, checked and written again.
//
// The settings file may give a column another target type ("decimal(20,4)"), and that text
// goes into CREATE TABLE right after the column's name. It must therefore be exactly one
// MySQL/MariaDB data type with its own attributes (UNSIGNED, ZEROFILL, CHARACTER SET,
// COLLATE) and nothing that could add a clause: no NOT NULL, DEFAULT, COMMENT, no quotes,
// comments, commas or parentheses beyond the one size clause. The text used is the one
// rebuilt from the parts, never the one written.
#pragma once

#include <string>
#include <string_view>

namespace qm::engine {

struct ParsedColumnType {
    // Lower-case keywords, single blanks, no blanks inside the parentheses and no leading
    // blank: "decimal(20,4)", "int(10) unsigned",
    // "varchar(100) character set latin1 collate latin1_bin".
    std::string text;
};

// The type in its canonical form; qm::Error saying what is wrong, quoting the offending
// part ("'decimal(20,4) default 1' is not one MySQL column type: 'default' cannot follow
// it"). Spaces and tabs separate the parts; keywords are case-insensitive.
ParsedColumnType parseMySqlColumnType(std::string_view text);

}  // namespace qm::engine
