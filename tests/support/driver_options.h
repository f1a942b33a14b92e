// The drivers' options of the test's own environment, taken as the programs take theirs
// (app/driver_environment.h): ctest points the MySQL option-file setting at an empty
// file, so that the machine's option files cannot change a test, and some test lists
// force the INSERT path. A test that needs other options changes a copy.
#pragma once

#include <map>
#include <string>

#include "db/driver_options.h"

namespace qm::test {

db::DriverOptions driverOptions();

// The options of the test's environment with the variables of `values` set as given, as
// a program started with them would take them.
db::DriverOptions driverOptionsWith(const std::map<std::string, std::string>& values);

}  // namespace qm::test
