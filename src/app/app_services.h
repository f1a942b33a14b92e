// The program's platform services: the Linux ones from src/platform and the two that
// need Qt, owned together for the life of the program.
#pragma once

#include "platform/desktop_shortcut.h"
#include "platform/locale_clock.h"
#include "platform/services.h"
#include "platform/settings_file_store.h"
#include "platform/sodium_secret_protector.h"
#include "platform/xdg.h"
#include "ui/qt_services.h"

namespace qm::app {

class AppServices {
public:
    AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Valid as long as this object lives.
    platform::Services& services() { return view_; }

private:
    platform::LinuxSettingsStore settings_;
    platform::SodiumSecretProtector secrets_;
    ui::QtClipboard clipboard_;
    ui::QtAddressOpener opener_;
    platform::DesktopShortcutWriter shortcuts_;
    platform::LocaleClock clock_;
    platform::LinuxFolders folders_;
    platform::Services view_{settings_,  secrets_, clipboard_, opener_,
                             shortcuts_, clock_,   folders_};
};

}  // namespace qm::app
