/*
 * Cuts an inclusive whole-number span into SQL conditions by computing the bounds between
 * neighbouring ranges, and turns number text into an int64_t, refusing text that is not a whole
 * number.
 */
#include "db/range_conditions.h"

#include <charconv>

namespace qm::db {

std::vector<std::string> integerRangeConditions(const std::string& column, int64_t low,
                                                int64_t high, int parts,
                                                const NumberLiteral& literal) {
    std::vector<std::string> conditions;
    if (high <= low || parts < 2)
        return conditions;
    // The span as a wider number: high - low + 1 can pass the range of int64_t.
    const __int128 span = static_cast<__int128>(high) - low + 1;
    // At least 2 here, so bounds is not empty for front() and back(); capped at the span, so no
    // two bounds are equal.
    const __int128 count = span < parts ? span : parts;
    std::vector<int64_t> bounds;  // the first value of ranges 1 .. count-1
    // For 1 to 10 in 3 parts the bounds are 4 and 7: below 4, 4 to 6, and 7 upwards.
    for (__int128 i = 1; i < count; ++i)
        bounds.push_back(static_cast<int64_t>(low + span * i / count));
    auto number = [&literal](int64_t n) { return literal ? literal(n) : std::to_string(n); };
    conditions.push_back("(" + column + " < " + number(bounds.front()) + " or " + column +
                         " is null)");
    for (size_t i = 1; i < bounds.size(); ++i) {
        conditions.push_back(column + " >= " + number(bounds[i - 1]) + " and " + column + " < " +
                             number(bounds[i]));
    }
    conditions.push_back(column + " >= " + number(bounds.back()));
    return conditions;
}

bool parseWholeNumber(const std::string& text, int64_t& out) {
    std::string digits = text;
    // "12.0" and "12." as the servers may print a whole NUMBER.
    if (const size_t dot = digits.find('.'); dot != std::string::npos) {
        if (digits.find_first_not_of('0', dot + 1) != std::string::npos)
            return false;
        digits.resize(dot);
    }
    const char* end = digits.data() + digits.size();
    // Overflow sets ec, and trailing text stops ptr short of end; "12x" still writes 12 to out, so
    // out counts only when the result is true.
    const auto [ptr, ec] = std::from_chars(digits.data(), end, out);
    return ec == std::errc() && ptr == end && !digits.empty();
}

}  // namespace qm::db
