// The real platform services of a Windows desktop, bundled as the windows receive them.
// The clipboard and the address opener come from the caller: the window program passes
// WindowsClipboard and ShellAddressOpener, the headless runner stand-ins that do nothing.
#pragma once

#include <filesystem>

#include "platform/services.h"
#include "platform/windows_clock.h"
#include "platform/windows_dpapi_protector.h"
#include "platform/windows_folders.h"
#include "platform/windows_lnk_shortcut.h"
#include "platform/windows_settings_store.h"

namespace qm::platform {

struct WindowsServices {
    WindowsServices(Clipboard& clipboard, AddressOpener& opener)
        : services{settings, secrets, clipboard, opener, shortcuts, clock, folders} {}
    WindowsServices(const WindowsServices&) = delete;
    WindowsServices& operator=(const WindowsServices&) = delete;

    WindowsSettingsStore settings;
    DpapiSecretProtector secrets;
    LnkShortcutWriter shortcuts;
    WindowsClock clock;
    WindowsFolders folders;
    Services services;
};

// The running program's own file (GetModuleFileNameW); `fallback` when it cannot be read.
std::filesystem::path programPath(const std::filesystem::path& fallback = {});

}  // namespace qm::platform
