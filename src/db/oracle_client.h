// The seam where the Oracle client driver plugs in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/driver_options.h"

namespace qm::db {

// Opens a session on a real Oracle service from the connection parameter lines, with the
// client library `options` point to.
std::unique_ptr<Session> connectOracleClient(const std::vector<std::string>& paramLines,
                                             const OracleOptions& options);

}  // namespace qm::db
