// The Oracle source driver: a session on a real Oracle database through the Oracle
// client library, loaded when the first connection is opened (oci_library.h).
#pragma once

#include <memory>

#include "db/connect_request.h"
#include "db/driver.h"

namespace qm::db::oci {

// Loads the client library if needed (where the request's Oracle options say), logs on with
// the request's lines and sets the session up. Throws qm::Error with the loader's message or
// the client's own (ORA-nnnnn: ...).
std::unique_ptr<SourceSession> connect(const ConnectRequest& request);

}  // namespace qm::db::oci
