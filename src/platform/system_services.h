// The real platform services of the system the program was built for, under one name.
#pragma once

#ifdef _WIN32
#include "platform/windows_services.h"
#else
#include "platform/linux_services.h"
#endif

namespace qm::platform {

#ifdef _WIN32
using SystemServices = WindowsServices;
#else
using SystemServices = LinuxServices;
#endif

}  // namespace qm::platform
