// The real platform services of a Linux desktop, bundled as the windows receive them.
// The clipboard and the address opener come from the caller: the window program backs
// them with Qt, the headless runner with stand-ins that need no desktop. The per-user
// files go where the caller's XDG variables say (xdg.h).
#pragma once

#include <filesystem>

#include "platform/desktop_shortcut.h"
#include "platform/locale_clock.h"
#include "platform/services.h"
#include "platform/settings_file_store.h"
#include "platform/sodium_secret_protector.h"
#include "platform/xdg.h"

namespace qm::platform {

struct LinuxServices {
    LinuxServices(Clipboard& clipboard, AddressOpener& opener, const XdgEnvironment& environment)
        : settings(defaultSettingsPath(environment)),
          secrets(defaultKeyPath(environment)),
          folders(environment),
          services{settings, secrets, clipboard, opener, shortcuts, clock, folders} {}
    LinuxServices(const LinuxServices&) = delete;
    LinuxServices& operator=(const LinuxServices&) = delete;

    LinuxSettingsStore settings;
    SodiumSecretProtector secrets;
    DesktopShortcutWriter shortcuts;
    LocaleClock clock;
    LinuxFolders folders;
    Services services;
};

// The running program's own file (from /proc/self/exe); `fallback` when it cannot be read.
std::filesystem::path programPath(const std::filesystem::path& fallback = {});

}  // namespace qm::platform
