// The shortcut builder: a small window that turns the wizard's current settings into an
// unattended conversion, writing a settings file and a launcher that starts the program
// with that file. Like the main window, it is data plus handlers; the Qt layer draws it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services.h"
#include "shell/form_model.h"
#include "shell/ui_port.h"

namespace qm::shell {

class Wizard;

class ShortcutBuilder {
public:
    // `program`: the path the launcher starts.
    ShortcutBuilder(shell::UiPort& ui, platform::Services& services, std::filesystem::path program);
    ShortcutBuilder(const ShortcutBuilder&) = delete;
    ShortcutBuilder& operator=(const ShortcutBuilder&) = delete;

    shell::Form& form() { return form_; }
    shell::Control& operator[](std::string_view name) { return form_[name]; }
    void click(std::string_view control);

    // Fills the builder from the wizard and shows it modally.
    void openFrom(shell::Wizard& wizard);

    void tableChoiceChanged();
    void reselectTables();
    void createShortcut();

    // The save dialog's filter.
#ifdef _WIN32
    static constexpr const char* kLauncherExtension = "lnk";
    static constexpr const char* kLauncherFilter = "lnk (*.lnk)";
#else
    static constexpr const char* kLauncherExtension = "desktop";
    static constexpr const char* kLauncherFilter = "Launchers (*.desktop)";
#endif

private:
    shell::UiPort& ui_;
    platform::Services& services_;
    std::filesystem::path program_;
    shell::Form form_{"marfrm_bat"};
    shell::Wizard* wizard_ = nullptr;  // the window that opened the builder last
};

}  // namespace qm::shell
