// The program's platform services: the Linux ones from src/platform and the two that
// need Qt, owned together for the life of the program.
#pragma once

#include "platform/linux_services.h"
#include "ui/qt_services.h"

namespace qm::app {

class AppServices {
public:
    // The per-user files go where `folders` say.
    explicit AppServices(const platform::XdgEnvironment& folders)
        : linux_(clipboard_, opener_, folders) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Valid as long as this object lives.
    platform::Services& services() { return linux_.services; }

private:
    ui::QtClipboard clipboard_;
    ui::QtAddressOpener opener_;
    platform::LinuxServices linux_;
};

}  // namespace qm::app
