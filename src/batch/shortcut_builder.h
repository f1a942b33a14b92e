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
class Taaform1;
}

namespace qm::batch {

class Tmarfrm_bat {
public:
    // `program`: the path the launcher starts.
    Tmarfrm_bat(shell::UiPort& ui, platform::Services& services, std::filesystem::path program);
    Tmarfrm_bat(const Tmarfrm_bat&) = delete;
    Tmarfrm_bat& operator=(const Tmarfrm_bat&) = delete;

    shell::Form& form() { return form_; }
    shell::Control& operator[](std::string_view name) { return form_[name]; }
    void click(std::string_view control);

    // Fills the builder from the wizard and shows it modally.
    void btcreatebatClick(shell::Taaform1& wizard);

    void rgselecttableClick();
    void bttableselectClick();
    void Button1Click();

    // The save dialog's filter.
    static constexpr const char* kLauncherFilter = "Launchers (*.desktop)";

private:
    shell::UiPort& ui_;
    platform::Services& services_;
    std::filesystem::path program_;
    shell::Form form_{"marfrm_bat"};
    shell::Taaform1* wizard_ = nullptr;  // the window that opened the builder last
};

}  // namespace qm::batch
