// The settings remembered per user between starts: read once at start, written at every end.
#include "engine/settings/user_settings.h"
#include "shell/settings_binding.h"
#include "shell/wizard.h"

namespace qm::shell {

void Wizard::loadSettings() {
    if (const auto stored = engine::readUserSettings(services_, settingsFromForm(form_)))
        showSettings(*stored, form_);
}

void Wizard::saveSettings() {
    engine::writeUserSettings(services_, settingsFromForm(form_));
}

}  // namespace qm::shell
