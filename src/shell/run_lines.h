// Texts of the run log that more than one way of running writes.
#pragma once

#include <cstddef>
#include <string>

namespace qm::shell {

// "1 table was", "3 tables were".
inline std::string tablesText(size_t n) {
    return std::to_string(n) + (n == 1 ? " table was" : " tables were");
}

}  // namespace qm::shell
