// The settings remembered per user between starts: read once at start, written at every end.
#include "engine/settings/user_settings.h"
#include "shell/settings_binding.h"
#include "shell/wizard.h"

namespace qm::shell {

void Wizard::loadSettings() {
    if (const auto stored = engine::readUserSettings(services_, settingsFromForm(form_))) {
        showSettings(*stored, form_);
        copyOptions_ = stored->copyOptions;
    }
}

void Wizard::saveSettings() {
    engine::ConversionSettings settings = settingsFromForm(form_);
    settings.copyOptions = copyOptions_;
    engine::writeUserSettings(services_, settings);
}

}  // namespace qm::shell
