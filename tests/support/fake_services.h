// The in-memory platform services bundled as the windows receive them.
#pragma once

#include <filesystem>

#include "platform/services.h"
#include "support/platform_fakes.h"

namespace qm::test {

// Owns one fake for each platform service and bundles them in services. The fakes stand before
// services because members are initialised in declaration order and the bundle is built from them.
struct FakeServices {
    explicit FakeServices(std::filesystem::path appData = {}) : folders(std::move(appData)) {}

    platform::MemorySettingsStore settings;
    platform::MemorySecretProtector secrets;
    platform::MemoryClipboard clipboard;
    platform::RecordingAddressOpener opener;
    platform::MemoryShortcutWriter shortcuts;
    platform::FixedClock clock;
    platform::FixedFolders folders;
    platform::Services services{settings, secrets, clipboard, opener, shortcuts, clock, folders};
};

}  // namespace qm::test
