/*
 * Rewrites the text of one statement so that SQLite can run it. The text is first compared as a
 * whole, in normalised form, with the few statements that get a fixed answer. Otherwise it is cut
 * into quoted and bare stretches, and only the bare ones are edited. What was recognised on the
 * way goes back beside the SQL, and no result is kept between calls.
 */
#include "fake_sql.h"

#include <cctype>
#include <regex>
#include <string_view>

namespace fakeoci {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The text in lower case with every run of blanks as one space, none at the ends.
std::string normalised(const std::string& sql) {
    std::string out;
    bool blank = false;
    for (char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Blanks at the start leave this false because nothing is written yet; blanks at the
            // end set it, but no character follows to write the space.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Empty when the text opens with something other than a letter, such as a parenthesis or a
// comment; translate then does not take it for a query.
std::string firstWord(const std::string& sql) {
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    size_t end = i;
    while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end])))
        ++end;
    return lower(std::string_view(sql).substr(i, end - i));
}

// The length of the quoted text or name that starts at `at` ('...' with '' inside it,
// or "..."), up to the end of the text when it is never closed.
size_t quotedLength(const std::string& sql, size_t at) {
    const char quote = sql[at];
    size_t i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // A doubled apostrophe stays inside the text: for 'it''s' the scan jumps from index 3
            // to 5, and the length is 7.
            if (quote == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') {
                i += 2;
                continue;
            }
            return i + 1 - at;
        }
        ++i;
    }
    return sql.size() - at;
}

// One stretch of text outside quotes, with its flashback clauses taken out and, in a
// query, its DEFERRABLE quoted.
std::string translateBare(const std::string& part, bool query, std::optional<long long>& scn) {
    // The blanks before AS belong to the match, so "from t as of scn 5 where" becomes "from t
    // where" with one space left.
    static const std::regex asOf(R"(\s+as\s+of\s+scn\s+([0-9]+)\b)", std::regex::icase);
    static const std::regex deferrable(R"(\bdeferrable\b)", std::regex::icase);
    std::string out;
    auto last = part.cbegin();
    for (std::sregex_iterator it(part.begin(), part.end(), asOf), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        scn = std::stoll((*it)[1].str());
        last = (*it)[0].second;
    }
    out.append(last, part.cend());
    return query ? std::regex_replace(out, deferrable, "\"DEFERRABLE\"") : out;
}

}  // namespace

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return lower(text).find(lower(part)) != std::string::npos;
}

TranslatedSql translate(const std::string& sql, long long currentScn) {
    TranslatedSql t;
    const std::string plain = normalised(sql);
    if (plain == "select dbms_flashback.get_system_change_number from dual") {
        t.sql = "select " + std::to_string(currentScn) + " as GET_SYSTEM_CHANGE_NUMBER";
        t.scnQuery = true;
        return t;
    }
    if (plain == "select current_scn from v$database") {
        t.sql = "select " + std::to_string(currentScn) + " as CURRENT_SCN";
        t.scnQuery = true;
        return t;
    }
    if (plain == "set transaction read only") {
        t.readOnlyTransaction = true;
        return t;
    }
    const std::string word = firstWord(sql);
    const bool query = word == "select" || word == "with";
    size_t i = 0;
    while (i < sql.size()) {
        const size_t quote = sql.find_first_of("'\"", i);
        const size_t bareEnd = quote == std::string::npos ? sql.size() : quote;
        // Each stretch gets the same asOfScn, so a number found earlier survives stretches without
        // a clause and a later clause replaces it.
        t.sql += translateBare(sql.substr(i, bareEnd - i), query, t.asOfScn);
        if (quote == std::string::npos)
            break;
        const size_t n = quotedLength(sql, quote);
        t.sql += sql.substr(quote, n);
        i = quote + n;
    }
    return t;
}

}  // namespace fakeoci
