// What a driver is given to open a session: the connection's "key=value" parameter lines
// (params.h) and the options the program that starts the drivers chose for them. Each
// driver reads the lines it knows and its own part of the options; nothing else reaches
// it.
#pragma once

#include <string>
#include <vector>

#include "db/driver_options.h"

namespace qm::db {

struct ConnectRequest {
    std::vector<std::string> paramLines;
    DriverOptions options = {};
};

}  // namespace qm::db
