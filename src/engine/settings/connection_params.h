// The parameter lines each connection of a run opens with, from its connection settings: the
// window's connections, the jobs' (which copy the window's) and the batch runner's.
#pragma once

#include <string>
#include <vector>

#include "engine/settings/conversion_settings.h"

namespace qm::engine {

std::vector<std::string> oracleParams(const OracleLogin& login);

// `database` is the one to connect to: the login's, or the option files' when it names none.
std::vector<std::string> mySqlParams(const MySqlLogin& login, const std::string& database);

// Why a connection is not tried with a password of the settings file that does not open
// for this user. `server` is "Oracle" or "MySQL".
std::string unreadablePasswordMessage(const char* server);

}  // namespace qm::engine
