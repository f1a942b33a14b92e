// What a person would see in the wizard part-way through a conversion of the sample
// schema: tables listed and picked, connection boxes filled, a run log. For pictures of
// the pages.
#pragma once

#include "shell/form_model.h"

namespace qm::test {

void fillSampleWindowContent(shell::Form& form);

}  // namespace qm::test
