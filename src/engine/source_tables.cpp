/*
 * Lists the schema's tables in one fixed order and matches a settings file's names against such a
 * list. The choice is given as positions, so it is valid only for the very catalogue that was
 * passed in.
 */
#include "engine/source_tables.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "db/value.h"
#include "platform/text.h"

namespace qm::engine {

bool tableOrderLess(std::string_view a, std::string_view b) {
    const std::string la = text::toLowerAscii(a);
    const std::string lb = text::toLowerAscii(b);
    if (la != lb)
        return la < lb;
    return a < b;
}

std::vector<std::string> sourceTables(db::Session& source) {
    std::vector<std::string> tables;
    const std::unique_ptr<db::Cursor> rows = source.query(kCatalogueQuery);
    while (rows->fetch())
        tables.push_back(rows->value(0).toText());
    // Sorted again because the database's own collation may place names differently from
    // tableOrderLess.
    std::stable_sort(tables.begin(), tables.end(), tableOrderLess);
    return tables;
}

ListedChoice chooseListed(const std::vector<std::string>& catalogue,
                          const std::vector<std::string>& listed) {
    std::unordered_map<std::string_view, size_t> firstAt;
    // Walking backwards lets the first of equal names write last: for A, B, A the map ends with A
    // at 0.
    for (size_t pos = catalogue.size(); pos-- > 0;)
        firstAt[catalogue[pos]] = pos;
    ListedChoice choice;
    std::vector<bool> taken(catalogue.size());
    std::unordered_set<std::string_view> missing;
    for (const std::string& name : listed) {
        const auto at = firstAt.find(name);
        if (at == firstAt.end()) {
            if (missing.insert(name).second)
                choice.missing.push_back(name);
        } else if (!taken[at->second]) {
            taken[at->second] = true;
            choice.chosen.push_back(at->second);
        }
    }
    return choice;
}

}  // namespace qm::engine
