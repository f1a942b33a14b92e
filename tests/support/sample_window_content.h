// What a person would see in the wizard part-way through a conversion of the sample
// schema: tables listed and picked, connection boxes filled, a run log. For pictures of
// the pages.
#pragma once

#include "shell/form_model.h"
#include "shell/table_options_dialog.h"

namespace qm::test {

void fillSampleWindowContent(shell::Form& form);
// The table options dialog for the sample's EMPLOYEES, with a filter, a new name, a column
// renamed and typed, and one left out.
void fillSampleTableOptions(shell::TableOptionsDialog& dialog);

}  // namespace qm::test
