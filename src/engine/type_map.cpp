/*
 * Turns an Oracle column's dictionary facts into type text, for MySQL from an ordered rule table
 * and for display in Oracle's own notation. For MySQL, the rules are scanned from the top: the
 * type name must be equal, then the null tests on scale and precision and the length bound must
 * hold. The first rule that passes has its placeholders filled from the same facts. The Oracle
 * notation is built directly, without the table.
 */
#include "engine/type_map.h"

#include <string_view>

namespace qm::engine {

namespace {
constexpr int kNo = -1;
using N = NullTest;

bool passes(NullTest test, const std::optional<int64_t>& v) {
    switch (test) {
        case N::Any:
            return true;
        case N::IsNull:
            return !v.has_value();
        case N::NotNull:
            return v.has_value();
    }
    return false;
}

// A comparison with a NULL length never holds, as with any comparison against NULL.
bool lengthPasses(const TypeRule& rule, const std::optional<int64_t>& length) {
    // A rule without bounds accepts a NULL length too, so this test must come before the one for a
    // missing value.
    if (rule.lengthAtMost == kNo && rule.lengthAbove == kNo)
        return true;
    if (!length)
        return false;
    // The upper bound is tested alone when it is set; a rule with both bounds would have its lower
    // one ignored.
    if (rule.lengthAtMost != kNo)
        return *length <= rule.lengthAtMost;
    return *length > rule.lengthAbove;
}

std::string fill(std::string_view text, const ColumnFacts& c) {
    std::string out;
    while (!text.empty()) {
        const auto open = text.find('{');
        if (open == std::string_view::npos) {
            out.append(text);
            break;
        }
        out.append(text.substr(0, open));
        const auto close = text.find('}', open);
        const std::string_view key = text.substr(open + 1, close - open - 1);
        // Any key other than length or precision is read as scale, so a new placeholder needs its
        // own branch here.
        const std::optional<int64_t>& v = key == "length"      ? c.length
                                          : key == "precision" ? c.precision
                                                               : c.scale;
        // A missing value would leave a gap, but each rule that uses a placeholder also requires
        // its value: NUMBER with precision 10 and scale 2 gives " decimal(10,2)".
        out += v ? std::to_string(*v) : std::string();
        text.remove_prefix(close + 1);
    }
    return out;
}
}  // namespace

const std::vector<TypeRule>& typeRules() {
    // Paired rules split at the bound without overlap: VARCHAR2 of length 255 gives varchar(255),
    // 256 gives text.
    static const std::vector<TypeRule> rules = {
        {"NUMBER", N::IsNull, N::Any, 11, kNo, " int(11)"},
        {"NUMBER", N::IsNull, N::Any, kNo, 11, " bigint({length})"},
        {"NUMBER", N::NotNull, N::NotNull, kNo, kNo, " decimal({precision},{scale})"},
        {"NUMBER", N::NotNull, N::IsNull, 11, kNo, " int(11)"},
        {"NUMBER", N::NotNull, N::IsNull, kNo, 11, " bigint({length})"},
        {"VARCHAR2", N::Any, N::Any, kNo, 255, " text"},
        {"VARCHAR2", N::Any, N::Any, 255, kNo, " varchar({length})"},
        {"NVARCHAR2", N::Any, N::Any, kNo, 255, " text"},
        {"NVARCHAR2", N::Any, N::Any, 255, kNo, " varchar({length})"},
        {"CHAR", N::Any, N::Any, kNo, 255, " text"},
        {"CHAR", N::Any, N::Any, 255, kNo, " varchar({length})"},
        {"BLOB", N::Any, N::Any, kNo, kNo, " longblob"},
        {"CLOB", N::Any, N::Any, kNo, kNo, " LONGTEXT"},
        {"DATE", N::Any, N::Any, kNo, kNo, " DATETIME"},
        // Microseconds are kept: a bare DATETIME would drop them, and two rows that differ
        // only in them would then collide under a unique index.
        {"TIMESTAMP(6)", N::Any, N::Any, kNo, kNo, " DATETIME(6)"},
        {"TIMESTAMP(6) WITH LOCAL TIME ZONE", N::Any, N::Any, kNo, kNo, " DATETIME(6)"},
        {"TIMESTAMP(6) WITH TIME ZONE", N::Any, N::Any, kNo, kNo, " DATETIME(6)"},
        {"INTERVAL YEAR(2) TO MONTH", N::Any, N::Any, kNo, kNo, " varchar(20)"},
        {"INTERVAL DAY(2) TO SECOND(6)", N::Any, N::Any, kNo, kNo, " varchar(20)"},
        {"BINARY_DOUBLE", N::Any, N::Any, kNo, kNo, " varchar(20)"},
        {"BINARY_FLOAT", N::Any, N::Any, kNo, kNo, " varchar(20)"},
        {"LONG", N::Any, N::Any, kNo, kNo, " mediumtext"},
        {"LONG RAW", N::Any, N::Any, kNo, kNo, " mediumtext"},
        {"NCLOB", N::Any, N::Any, kNo, kNo, " longtext"},
        {"RAW", N::Any, N::Any, kNo, 255, " blob"},
        {"RAW", N::Any, N::Any, 255, kNo, " tinyblob"},
    };
    return rules;
}

std::string mysqlTypeText(const ColumnFacts& column) {
    for (const TypeRule& rule : typeRules()) {
        if (column.dataType != rule.dataType)
            continue;
        if (!passes(rule.scale, column.scale) || !passes(rule.precision, column.precision))
            continue;
        if (!lengthPasses(rule, column.length))
            continue;
        return fill(rule.text, column);
    }
    // Also reached by a known type whose rules all test the length, such as VARCHAR2, when that
    // length is NULL.
    return {};
}

std::string oracleTypeText(const ColumnFacts& f) {
    // A missing scale is written as 0, so precision 10 alone gives "NUMBER(10,0)".
    if (f.precision)
        return f.dataType + "(" + std::to_string(*f.precision) + "," +
               std::to_string(f.scale.value_or(0)) + ")";
    // Only a scale is known here; with neither value, NUMBER falls through to its bare name.
    if (f.dataType == "NUMBER" && f.scale)
        return "NUMBER(*," + std::to_string(*f.scale) + ")";
    if (f.dataType.find("CHAR") != std::string::npos || f.dataType == "RAW")
        return f.dataType + "(" + std::to_string(f.length.value_or(0)) + ")";
    return f.dataType;
}

}  // namespace qm::engine
