// The table choice of an unattended run: which of the schema's tables the settings file's
// lines choose, and in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/settings_file.h"
#include "engine/source_tables.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// Runs each table of cases through the same path: the lines become settings text, a KeyValueList
// parses it, readTableChoice turns it into a flag for all tables or a list of names, and
// chooseListed matches those names against a fixed catalogue. The loop then splits the catalogue
// into what was chosen and what is left and compares both with the case. No server or file on disk
// takes part, so a new rule needs only another entry in the case list.
TEST(BatchTableChoiceTest, TheFileChoosesTablesByNumber) {
    struct Case {
        const char* what;
        Lines file;
        Lines selected;   // afterwards, in list order
        Lines available;  // what is left
    };
    // The order ignores case: by byte value emp_old would come after JOBS. Expected lists of what
    // is left must keep this order.
    const Lines catalogue = {"A=B", "DEPT", "EMP", "emp_old", "JOBS"};  // as the list sorts it
    const std::vector<Case> cases = {
        {"alltables=1 takes every table in the available list's order",
         {"alltables=1", "tables1=JOBS"},
         {"A=B", "DEPT", "EMP", "emp_old", "JOBS"},
         {}},
        {"listed tables go in the order of their numbers, not of the lines",
         {"alltables=0", "tables3=DEPT", "tables1=JOBS", "tables2=EMP"},
         {"JOBS", "EMP", "DEPT"},
         {"A=B", "emp_old"}},
        {"letters are compared with their case",
         {"alltables=0", "tables1=emp", "tables2=Jobs", "tables3=emp_old"},
         {"emp_old"},
         {"A=B", "DEPT", "EMP", "JOBS"}},
        {"a table listed twice is taken once",
         {"alltables=0", "tables1=EMP", "tables2=DEPT", "tables3=EMP"},
         {"EMP", "DEPT"},
         {"A=B", "emp_old", "JOBS"}},
        {"names that are not in the schema are passed over",
         {"alltables=0", "tables1=NOPE", "tables2=ALSO_NOT"},
         {},
         {"A=B", "DEPT", "EMP", "emp_old", "JOBS"}},
        {"a flag that is not exactly 1 means the listed tables",
         {"alltables=1 ", "tables1=JOBS"},
         {"JOBS"},
         {"A=B", "DEPT", "EMP", "emp_old"}},
        {"tables0 counts, empty values are passed over, a name may hold =",
         {"alltables=0", "tables0=JOBS", "tables1=", "tables2=A=B"},
         {"JOBS", "A=B"},
         {"DEPT", "EMP", "emp_old"}},
        {"keys match without regard to case",
         {"ALLTABLES=0", "TABLES1=EMP"},
         {"EMP"},
         {"A=B", "DEPT", "emp_old", "JOBS"}},
        // Numbers are looked at up to the line count minus one; blank lines count as lines.
        {"a number at the line count is not looked at",
         {"tables1=EMP", "tables2=DEPT"},
         {"EMP"},
         {"A=B", "DEPT", "emp_old", "JOBS"}},
        {"blank lines count",
         {"tables1=EMP", "tables2=DEPT", ""},
         {"EMP", "DEPT"},
         {"A=B", "emp_old", "JOBS"}},
    };
    for (const Case& c : cases) {
        engine::KeyValueList file;
        std::string text;
        // An empty entry still adds its own line ending, so the last case has three lines and
        // tables2 is within reach.
        for (const std::string& line : c.file)
            text += line + "\r\n";
        file.loadFromText(text);
        const engine::FileTableChoice choice = engine::readTableChoice(file);
        Lines selected;
        // Starting from the flag leaves nothing over when all tables are taken.
        std::vector<bool> taken(catalogue.size(), choice.all);
        if (choice.all) {
            selected = catalogue;
        } else {
            // Positions come in the order of choice: tables1=JOBS, tables2=EMP, tables3=DEPT give
            // 4, 2, 1, leaving 0 and 3.
            for (size_t pos : engine::chooseListed(catalogue, choice.tables).chosen) {
                selected.push_back(catalogue[pos]);
                taken[pos] = true;
            }
        }
        Lines available;
        for (size_t pos = 0; pos < catalogue.size(); ++pos) {
            if (!taken[pos])
                available.push_back(catalogue[pos]);
        }
        // Vector equality also checks the order, and a failed case does not stop the later ones.
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(available, c.available) << c.what;
    }
}

}  // namespace
}  // namespace qm::test
