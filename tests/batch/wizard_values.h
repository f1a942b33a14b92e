// The wizard's remembered values as one flat map, so that a test can state what a start
// should show as a handful of "control → value" pairs and compare whole states.
//
// Keys are control names; choices give their index as decimal text, check boxes "1" or
// "0", boxes their text. "edthost.enabled" says whether the host box is usable and
// "cbcharset.text" what the character set selector shows.
#pragma once

#include <map>
#include <string>

#include "shell/wizard.h"

namespace qm::test {

using WizardValues = std::map<std::string, std::string>;

inline WizardValues wizardValues(const shell::Form& f) {
    WizardValues v;
    for (const char* choice : {"accessmode", "cbcharset", "processtable"})
        v[choice] = std::to_string(f[choice].itemIndex);
    for (const char* box : {"edtdatabase", "edtname", "edtpassword", "edthost", "edtport",
                            "edtservice", "edtoracleusername", "edtoraclepassword"}) {
        v[box] = f[box].text;
    }
    for (const char* flag : {"chktabledefi", "chkuppercase", "chkskipindex"})
        v[flag] = f[flag].checked ? "1" : "0";
    v["edthost.enabled"] = f["edthost"].enabled ? "1" : "0";
    v["cbcharset.text"] = f["cbcharset"].text;
    return v;
}

// The entries of `expected` that `actual` does not hold with the same value, as
// "name: actual (expected)" lines; empty when all match.
inline std::string mismatches(const WizardValues& actual, const WizardValues& expected) {
    std::string out;
    for (const auto& [name, want] : expected) {
        const auto it = actual.find(name);
        const std::string got = it == actual.end() ? "<none>" : '"' + it->second + '"';
        if (it == actual.end() || it->second != want)
            out += name + ": " + got + " (expected \"" + want + "\")\n";
    }
    return out;
}

}  // namespace qm::test
