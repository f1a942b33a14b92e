// The parameter lines each connection of a run opens with, from its connection settings: the
// window's connections, the jobs' (which copy the window's) and the batch runner's.
#pragma once

#include <string>
#include <vector>

#include "db/driver.h"
#include "engine/settings/conversion_settings.h"

namespace qm::engine {

std::vector<std::string> oracleParams(const OracleLogin& login);

// The database a run connects to: the login's, or, when it names none, the one the MySQL
// option files name (as they may name the user and password); empty when neither does.
// The name goes into the parameters, so that the window, the shortcut and every job name
// the database actually connected to.
std::string targetDatabase(const MySqlLogin& login, db::ConnectionFactory& connections);

// `database` is the one to connect to: the login's, or the option files' when it names none.
std::vector<std::string> mySqlParams(const MySqlLogin& login, const std::string& database);

// Why a connection is not tried with a password of the settings file that does not open
// for this user. `server` is "Oracle" or "MySQL".
std::string unreadablePasswordMessage(const char* server);

}  // namespace qm::engine
