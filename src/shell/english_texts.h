// The interface texts: the English text table and the lookup the window uses.
//
// The table is held by the main window as the key=value list `english`; `applyLanguage`
// gives every label, radio group, group box and check box the text stored under its name.
// Lookup ignores letter case, the first matching line wins, and a name without a line
// gives an empty text. An ampersand marks the following letter as the access key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::shell {

// The 43 lines in their stored order; `helpUrl` is the help page address.
std::vector<std::string> englishTextTable(const std::string& helpUrl);

std::string lookupText(const std::vector<std::string>& table, std::string_view key);

}  // namespace qm::shell
