// The shortcut on Windows: a shell link (.lnk) that starts the program with the given
// arguments in the program's folder, written through the shell's own IShellLinkW.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services.h"

namespace qm::platform {

class LnkShortcutWriter final : public ShortcutWriter {
public:
    // `arguments` go into the link as given (the settings path in double quotes). The link
    // is saved beside its place first and then moved over an existing one, so that a
    // failure leaves the old link whole. Throws qm::Error
    // "Cannot create file \"PATH\". <reason>" naming the link when it cannot be written.
    void write(const std::filesystem::path& program, const std::string& arguments,
               const std::filesystem::path& shortcutFile) override;
};

}  // namespace qm::platform
