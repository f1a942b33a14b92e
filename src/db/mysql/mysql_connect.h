// The MySQL / MariaDB driver, on MariaDB Connector/C: the target's sessions.
#pragma once

#include <memory>

#include "db/connect_request.h"
#include "db/driver.h"

namespace qm::db::mysql {

// Connects from the parameter lines HostName, Port, Database, User_Name, Password and
// ServerCharSet, with the option files, way of writing rows and wait limits of the request's
// MySQL options. Throws qm::Error with the server's or client library's message, or with
// the options' invalid setting.
std::unique_ptr<TargetSession> connect(const ConnectRequest& request);

}  // namespace qm::db::mysql
