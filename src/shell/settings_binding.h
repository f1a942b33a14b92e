// The one binding between the conversion settings and the window's controls: which
// control shows each setting. The table choice and the split size have no control here
// (the lists of step 5 hold the choice; the split size is a settings file's only).
#pragma once

#include "engine/settings/conversion_settings.h"
#include "shell/form_model.h"

namespace qm::shell {

// The settings the controls hold now.
engine::ConversionSettings settingsFromForm(const Form& form);

// Puts the settings into the controls (a choice's click action runs when its entry
// changes, as when a person picks it).
void showSettings(const engine::ConversionSettings& settings, Form& form);

}  // namespace qm::shell
