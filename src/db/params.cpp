/*
 * Scans the lines in order and returns the text after '=' untrimmed, so "Password=" gives an empty
 * string, not nullopt.
 */
#include "db/params.h"

#include "platform/text.h"

namespace qm::db {

std::optional<std::string> paramValue(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (text::iequals(std::string_view(line).substr(0, eq), key))
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

}  // namespace qm::db
