// The options that shape the copy of single tables: a row filter, columns left out, a
// table's or a column's MySQL name, a column's MySQL type, and type rules for all tables.
//
// In a settings file each option is one line whose key is a plain word and a number:
//
//   filter1=ORDERS where ORDER_DATE >= DATE '2026-01-01'
//   leave_out1=EMPLOYEES.AUDIT_NOTE
//   rename1=EMPLOYEES -> STAFF
//   rename2=EMPLOYEES.SALARY -> PAY
//   column_type1=SALES.AMOUNT_SOLD -> decimal(20,4)
//   type_rule1=NUMBER -> decimal(38,10)
//
// A name stands as it is when it holds only ASCII letters, digits, '_', '$' and '#';
// otherwise it is written in double quotes, a double quote inside doubled:
// "Order Lines"."Unit ""Net"" Price". Names are exact, letter case included, as in the
// file's table lines. The numbers only tell the lines of one kind apart; rules are tried
// in the order of theirs.
//
// A type rule's Oracle side is the dictionary's type name, alone or with a size:
// NUMBER (declared without precision), NUMBER(10) (precision 10, scale 0),
// NUMBER(12,2), NUMBER(*,0) (no precision, scale 0), and for other types the length:
// RAW(16), VARCHAR2(4000); a type name alone other than NUMBER takes every size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/key_value_list.h"

namespace qm::engine {

// One option as it is stored: its key and value as written, and where it was read.
struct OptionLine {
    std::string key;  // "filter1", in lower case
    std::string value;
    size_t line = 0;  // its line in the settings file it was read from; 0 for none

    bool operator==(const OptionLine& o) const { return key == o.key && value == o.value; }
};

enum class OptionKind { Filter, LeaveOut, Rename, ColumnType, TypeRule };

// The Oracle side of a type rule.
struct OracleTypePattern {
    std::string dataType;  // upper case, as the dictionary names it
    bool sized = false;    // a size was given
    // NUMBER: precision (nothing for '*') and scale; other types: the length.
    std::optional<int64_t> size;
    std::optional<int64_t> scale;
};

// One option, read.
struct CopyOption {
    OptionKind kind = OptionKind::Filter;
    std::string table;   // the source table (not for a type rule)
    std::string column;  // the source column; "" for the table itself
    // Filter: the Oracle condition; Rename: the MySQL name; ColumnType and TypeRule: the
    // MySQL type, rebuilt from its parts (it begins with a blank).
    std::string text;
    OracleTypePattern pattern;  // TypeRule
    std::string origin;  // how messages name the option: "at line 12 (filter1)", or "filter1"
};

// Whether `key` (any letter case) is the key of an option: a kind's word and a number.
bool isOptionKey(std::string_view key);

// The file's option lines in the order of their kinds and numbers. qm::Error naming both
// lines when one key is given twice.
std::vector<OptionLine> optionLinesOf(const KeyValueList& file);
// The same of "key=value" lines; `numbered`: their places are lines of a file.
std::vector<OptionLine> optionLinesOf(const std::vector<std::string>& lines, bool numbered);

// Reads one option; qm::Error "Table option at line 12 (filter1): ..." when it cannot be
// read. The checks against the source come when a run starts (table_shaping.h).
CopyOption readOption(const OptionLine& line);

// A name as an option line writes it: as it stands, or in double quotes.
std::string optionName(std::string_view name);

// The highest number of the keys of one kind ("column_type"); 0 when there is none.
long highestOptionNumber(const std::vector<OptionLine>& lines, std::string_view kind);

// How messages name an option: "at line 12 (filter1)" from a file, else "filter1".
std::string optionOrigin(const OptionLine& line);

// Whether the column's dictionary facts match the rule's Oracle side.
bool typePatternMatches(const OracleTypePattern& pattern, std::string_view dataType,
                        const std::optional<int64_t>& length,
                        const std::optional<int64_t>& precision,
                        const std::optional<int64_t>& scale);

}  // namespace qm::engine
