// The source schema's tables, and the choice of a settings file among them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"

namespace qm::engine {

// The query that lists the schema's tables, by name.
inline constexpr const char* kCatalogueQuery =
    "select  table_name   from   user_tables order by table_name";

// The order in which tables are listed and taken: letters compared without regard to case
// first, so that "emp" sorts next to "EMP", then byte order so that the order is total.
bool tableOrderLess(std::string_view a, std::string_view b);

// The schema's tables, in that order.
std::vector<std::string> sourceTables(db::Session& source);

struct ListedChoice {
    std::vector<size_t> chosen;        // places in the catalogue, in the order listed
    std::vector<std::string> missing;  // listed names the catalogue lacks, once each
};

// Each listed name takes the first catalogue entry equal to it, as if it were selected
// and added alone; a name listed twice is chosen once. One pass, so that a list of tens
// of thousands of tables takes no longer than reading it.
ListedChoice chooseListed(const std::vector<std::string>& catalogue,
                          const std::vector<std::string>& listed);

}  // namespace qm::engine
