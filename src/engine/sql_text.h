// How names and texts go into the statements the engine builds.
//
// Names are never pasted into SQL as they are: a table called ORDER, or one holding a
// quote, must convert instead of failing or changing the statement. MySQL names go in
// backticks, Oracle names in double quotes, and names compared inside queries go in as
// escaped literals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::engine {

// `name` in backticks, a backtick inside doubled.
std::string mysqlName(std::string_view name);
// `name` in double quotes, a double quote inside doubled.
std::string oracleName(std::string_view name);
// The text of a single-quoted literal for Oracle (and the sample source): quotes doubled.
std::string oracleLiteral(std::string_view text);
// The text of a single-quoted literal for MySQL (the session speaks utf8mb4 and does not
// set NO_BACKSLASH_ESCAPES): backslash, quotes and control characters escaped.
std::string mysqlLiteral(std::string_view text);
// MySQL names in backticks, joined by commas: "`A`,`B`".
std::string mysqlNameList(const std::vector<std::string>& names);
// The source's table `name` in a query, read at the system change number `changeNumber`
// when there is one ("" for the table as it is now).
std::string sourceTable(std::string_view name, const std::string& changeNumber);
// The statement `sql` run with the session's foreign key checks off, by `execute`; they are
// on again however it ends. For a drop of a table another one refers to, and for a key whose
// rows were just checked.
template <typename Execute>
void executeWithoutForeignKeyChecks(Execute&& execute, const std::string& sql) {
    execute("set foreign_key_checks = 0");
    try {
        execute(sql);
    } catch (...) {
        execute("set foreign_key_checks = 1");
        throw;
    }
    execute("set foreign_key_checks = 1");
}

// A LIKE pattern that matches exactly `text`: '\', '_' and '%' escaped with a backslash.
std::string likeExactly(std::string_view text);

}  // namespace qm::engine
