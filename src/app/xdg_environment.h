// The XDG variables of a program's start (Linux): XDG_CONFIG_HOME, XDG_DATA_HOME and HOME,
// as platform/xdg.h follows them.
#pragma once

#include "app/environment_lookup.h"
#include "platform/xdg.h"

namespace qm::app {

platform::XdgEnvironment xdgEnvironmentFrom(const EnvironmentLookup& environment);

}  // namespace qm::app
