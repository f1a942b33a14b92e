/*
 * Puts fixed text straight into the models behind the controls, with no connection opened and no
 * conversion run. One function fills the wizard's form through the list and memo helpers and the
 * text fields. The other loads the table options dialog with columns and options, then selects a
 * column and has it shown. They share no state, but both tell the story of the same EMPLOYEES
 * table.
 */
#include "support/sample_window_content.h"

namespace qm::test {

void fillSampleWindowContent(shell::Form& f) {
    using shell::list::add;
    for (const char* t :
         {"COUNTRIES", "DEPARTMENTS", "EMPLOYEES", "JOB_HISTORY", "JOBS", "LOCATIONS", "REGIONS"}) {
        add(f["availabletables"], t);
    }
    // The picked tables also stay in the available list, so both names stand in both lists.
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

void fillSampleTableOptions(shell::TableOptionsDialog& dialog) {
    auto column = [](const char* name, const char* type, std::optional<int64_t> length,
                     std::optional<int64_t> precision, std::optional<int64_t> scale) {
        return engine::SourceColumn{name, {type, length, precision, scale}, true, ""};
    };
    // Options are pairs of key and text, and the number in the key tells two of a kind apart:
    // rename1 names the table, rename2 one of its columns.
    dialog.load("EMPLOYEES",
                {column("EMPLOYEE_ID", "NUMBER", 22, 6, 0),
                 column("FIRST_NAME", "VARCHAR2", 20, std::nullopt, std::nullopt),
                 column("LAST_NAME", "VARCHAR2", 25, std::nullopt, std::nullopt),
                 column("HIRE_DATE", "DATE", 7, std::nullopt, std::nullopt),
                 column("SALARY", "NUMBER", 22, 8, 2), column("COMMISSION_PCT", "NUMBER", 22, 2, 2),
                 column("NOTES", "CLOB", 4000, std::nullopt, std::nullopt)},
                {{"filter1", "EMPLOYEES where HIRE_DATE >= DATE '2005-01-01'"},
                 {"rename1", "EMPLOYEES -> STAFF"},
                 {"rename2", "EMPLOYEES.SALARY -> PAY"},
                 {"column_type1", "EMPLOYEES.SALARY -> decimal(12,2)"},
                 {"leave_out1", "EMPLOYEES.NOTES"}});
    // Counted from zero in the order loaded above, 4 is SALARY, the column with both a new name
    // and a type of its own.
    dialog["lstcolumns"].itemIndex = 4;
    dialog.showColumn();
}

}  // namespace qm::test
