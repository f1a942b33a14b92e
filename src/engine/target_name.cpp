/*
 * Gives an Oracle table's MySQL name, changing letter case only on request.
 */
#include "engine/target_name.h"

#include "platform/text.h"

namespace qm::engine {

std::string targetName(std::string_view oracleName, bool upperCase) {
    return upperCase ? text::toUpperAscii(oracleName) : std::string(oracleName);
}

}  // namespace qm::engine
