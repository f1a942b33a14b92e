/*
 * Puts fixed sample content straight into the form's controls, without a connection or a
 * conversion run. The lists and the log are added to without being cleared, while the text boxes
 * are overwritten, so the form should start out empty.
 */
#include "support/sample_window_content.h"

namespace qm::test {

void fillSampleWindowContent(shell::Form& f) {
    using shell::list::add;
    for (const char* t :
         {"COUNTRIES", "DEPARTMENTS", "EMPLOYEES", "JOB_HISTORY", "JOBS", "LOCATIONS", "REGIONS"}) {
        add(f["availabletables"], t);
    }
    // Both picked tables also stay in the available list above, and EMPLOYEES comes first here
    // although the available list is alphabetical.
    add(f["selecttables"], "EMPLOYEES");
    add(f["selecttables"], "DEPARTMENTS");
    f["edtservice"].text = "sqlite:/usr/share/quillmere/hr.sqlite";
    f["edtoracleusername"].text = "hr";
    f["edtoraclepassword"].text = "secret";
    f["edtdatabase"].text = "hr_copy";
    f["edtdatabase2"].text = "hr_copy";
    f["edtname"].text = "root";
    f["edtpassword"].text = "secret";
    for (const char* line :
         {"Drop table EMPLOYEES... ", "Drop table EMPLOYEES...Done", "",
          "Create table EMPLOYEES...Done", "", "Insert table EMPLOYEES 107 Rows ...Done", "",
          "Conversion is Completed",
          "Wizard has migrated your Oracle database to MySQL server successfully.",
          "Click 'Finish' to exit the wizard."}) {
        shell::memo::append(f["sc"], line);
    }
}

}  // namespace qm::test
