// The seam where the Oracle client driver plugs in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"

namespace qm::db {

// Opens a session on a real Oracle service from the connection parameter lines.
std::unique_ptr<Session> connectOracleClient(const std::vector<std::string>& paramLines);

}  // namespace qm::db
