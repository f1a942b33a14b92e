// The controls of the main window, in creation order, with their places, sizes, starting
// contents and states. Click actions are wired by the window class afterwards.
#pragma once

#include <string>
#include <vector>

#include "shell/form_model.h"

namespace qm::shell {

inline constexpr int kPageCount = 7;
inline const char* const kApplicationTitle = "Quillmere 4.0";

// The MySQL character sets offered by the selector; entry 0 names none.
const std::vector<std::string>& characterSetEntries();

void buildMainFormLayout(Form& form);

// The name of page `index` of the page stack `pg`.
std::string pageName(int index);

}  // namespace qm::shell
