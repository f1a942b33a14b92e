/*
 * Quotes names and escapes texts for the MySQL and Oracle dialects, so that the statements built
 * elsewhere can take them in as they are.
 */
#include "engine/sql_text.h"

#include "db/mysql/mysql_escape.h"
#include "db/mysql/mysql_sql.h"
#include "platform/text.h"

namespace qm::engine {

std::string mysqlName(std::string_view name) {
    return db::mysql::quoteIdentifier(name);
}

std::string oracleName(std::string_view name) {
    return text::quoted(name, '"');
}

std::string oracleLiteral(std::string_view text) {
    std::string q = text::quoted(text, '\'');
    // Cuts off the outer quotes again, so it's comes back as it''s and the caller writes the
    // quotes around it.
    return q.substr(1, q.size() - 2);
}

std::string mysqlLiteral(std::string_view text) {
    std::string out;
    db::mysql::appendEscaped(out, text);
    return out;
}

std::string mysqlNameList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty())
            list += ',';
        list += mysqlName(name);
    }
    return list;
}

std::string sourceTable(std::string_view name, const std::string& changeNumber) {
    // The number goes in unquoted: ORDER at 42 becomes "ORDER" as of scn 42.
    return changeNumber.empty() ? oracleName(name)
                                : oracleName(name) + " as of scn " + changeNumber;
}

std::string likeExactly(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, or one in the text would act on the character after it.
        if (c == '\\' || c == '_' || c == '%')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace qm::engine
