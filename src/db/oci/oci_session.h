// A session on a logged-on Oracle connection: its queries, and the source's statistics and
// ROWID ranges.
#pragma once

#include <memory>

#include "db/driver.h"
#include "db/oci/oci_connection.h"

namespace qm::db::oci {

std::unique_ptr<SourceSession> startSession(std::shared_ptr<const Connection> connection);

}  // namespace qm::db::oci
