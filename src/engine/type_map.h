// The Oracle-to-MySQL column type table.
//
// One row per rule, tested in order; the first rule whose type name matches exactly and
// whose conditions hold gives the type text (which begins with a blank). A type name
// outside the table gives no text, and the column's line is then the bare name, which
// the server refuses: an unknown type is an error the user sees, never a silent guess.
//
// Lossy rows, on purpose: BINARY_FLOAT/BINARY_DOUBLE become varchar(20) (exact text of
// the number rather than a float column); LONG RAW becomes mediumtext; a NUMBER without
// precision becomes bigint with the dictionary byte length (22), so a fraction stored in
// one is refused by the row transfer instead of being rounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::engine {

enum class NullTest { Any, IsNull, NotNull };

struct TypeRule {
    const char* dataType;
    NullTest scale;
    NullTest precision;
    // data_length must be at most `lengthAtMost`, or above `lengthAbove`; -1: not tested.
    int lengthAtMost;
    int lengthAbove;
    // The type text; "{length}", "{precision}" and "{scale}" stand for the field values.
    const char* text;
};

const std::vector<TypeRule>& typeRules();

struct ColumnFacts {
    std::string dataType;
    std::optional<int64_t> length;
    std::optional<int64_t> precision;
    std::optional<int64_t> scale;
};

// The type text for a dictionary row; empty when no rule applies.
std::string mysqlTypeText(const ColumnFacts& column);

// The Oracle type as a person writes it: "NUMBER(10,2)", "NUMBER(*,0)", "VARCHAR2(20)".
std::string oracleTypeText(const ColumnFacts& column);

}  // namespace qm::engine
