#include "engine/sql_text.h"

#include "db/mysql/mysql_escape.h"
#include "db/mysql/mysql_sql.h"

namespace qm::engine {

namespace {
std::string quoted(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}
}  // namespace

std::string mysqlName(std::string_view name) {
    return db::mysql::quoteIdentifier(name);
}

std::string oracleName(std::string_view name) {
    return quoted(name, '"');
}

std::string oracleLiteral(std::string_view text) {
    std::string q = quoted(text, '\'');
    return q.substr(1, q.size() - 2);
}

std::string mysqlLiteral(std::string_view text) {
    std::string out;
    db::mysql::appendEscaped(out, text);
    return out;
}

std::string likeExactly(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '_' || c == '%')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace qm::engine
