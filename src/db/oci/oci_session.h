// The Oracle source driver: a session on a real Oracle database through the Oracle
// client library, loaded when the first connection is opened (oci_library.h).
#pragma once

#include <memory>

#include "db/driver.h"
#include "db/driver_options.h"
#include "db/oci/oci_connection.h"

namespace qm::db::oci {

// Loads the client library if needed (where `options` say), logs on and sets the session
// up. Throws qm::Error with the loader's message or the client's own (ORA-nnnnn: ...).
std::unique_ptr<Session> open(const Credentials& credentials, const OracleOptions& options);

}  // namespace qm::db::oci
