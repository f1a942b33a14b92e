// Step 5's "Table options…" dialog: what it shows for the chosen table, the option lines it
// makes, that it reads back what it wrote, and that a value a run would refuse keeps it open.
#include "shell/table_options_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wizard_fixture.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// Adds ORDERS to the base fixture's JOBS, DEPT and EMP and walks the window to step 5, where the
// dialog is opened. The name Note "x" mixes case and holds a blank and quotes, so it exercises the
// quoting in the option lines.
class TableOptionsDialogTest : public WizardTest {
protected:
    void SetUp() override {
        source.addTable(
            "ORDERS", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("Note \"x\"", 20),
                       SampleSource::plain("BODY", "CLOB", 4000)});
        makeForm();
        goToStep(5);
    }

    // Opens the dialog for `table` (chosen in the available list); `inside` runs while it
    // is open, as the person's clicks would.
    void open(const std::string& table, const std::function<void()>& inside) {
        shell::Control& available = (*form)["availabletables"];
        // Sets every row, not just the match, so a choice left by an earlier open is cleared. A
        // name that matches no row, such as "", leaves nothing selected.
        for (size_t i = 0; i < available.items.size(); ++i)
            shell::list::setSelected(available, static_cast<int>(i), available.items[i] == table);
        // Must be set before openFrom, because the callback runs while the dialog is showing.
        ui.onOptionsShown = inside;
        dialog.openFrom(*form);
    }

    // Keeps the order copyOptions gives, so the tests also check the sequence and numbering of the
    // lines.
    Lines optionLines() {
        Lines lines;
        for (const engine::OptionLine& l : form->copyOptions())
            lines.push_back(l.key + "=" + l.value);
        return lines;
    }

    // Shows column `i`, types into its boxes and sets them.
    void column(int i, const std::string& name, const std::string& type, bool leftOut) {
        // The double-click loads the column at itemIndex into the boxes, so the index is set first
        // and the new values are typed afterwards.
        d("lstcolumns").itemIndex = i;
        dialog.dblClick("lstcolumns");
        d("edtcolumnname").text = name;
        d("edtcolumntype").text = type;
        d("chkleaveout").checked = leftOut;
        dialog.click("btsetcolumn");
    }

    // Reaches the dialog's controls; the fixture's own operator[] reaches those of the main
    // window.
    shell::Control& d(const char* name) { return dialog[name]; }

    shell::TableOptionsDialog dialog{ui};
};

TEST_F(TableOptionsDialogTest, WhatItShowsBecomesTheTablesOptionLinesAndComesBack) {
    // The rule is given before the filter, yet the filter is expected first: lines come back
    // grouped by kind. EMP holds filter1, so the filter for ORDERS becomes filter2.
    form->setCopyOptions(
        {{"type_rule1", "NUMBER -> decimal(38,10)"}, {"filter1", "EMP where ID > 0"}});
    open("ORDERS", [&] {
        EXPECT_EQ(d("lbltable").text, "Table ORDERS");
        EXPECT_EQ(d("lstcolumns").items,
                  (Lines{"ID  NUMBER(10,0)", "Note \"x\"  VARCHAR2(20)", "BODY  CLOB"}));
        // The blanks at both ends are dropped from the saved filter.
        d("edtfilter").text = "  ID between 1 and 9  ";
        // A name with a blank is saved in double quotes, and quotes inside a name are doubled,
        // while NOTE stays bare.
        d("edttablename").text = "order lines";
        column(1, "NOTE", "varchar(40) character set latin1", false);
        column(2, "", "", true);
        // The row shows the change as soon as the column is set, before OK is clicked.
        EXPECT_EQ(d("lstcolumns").items[1],
                  "Note \"x\"  VARCHAR2(20)  -> NOTE  as varchar(40) "
                  "character set latin1");
        EXPECT_EQ(d("lstcolumns").items[2], "BODY  CLOB  (left out)");
        dialog.click("btok");
    });
    EXPECT_EQ(ui.optionsClosed, 1);
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    // The other tables' options and the rules stay as they were.
    EXPECT_EQ(optionLines(),
              (Lines{"filter1=EMP where ID > 0", "filter2=ORDERS where ID between 1 and 9",
                     "leave_out1=ORDERS.BODY", "rename1=ORDERS -> \"order lines\"",
                     "rename2=ORDERS.\"Note \"\"x\"\"\" -> NOTE",
                     "column_type1=ORDERS.\"Note \"\"x\"\"\" -> varchar(40) "
                     "character set latin1",
                     "type_rule1=NUMBER -> decimal(38,10)"}));

    // Opened again, it shows them; emptied, the table has none left.
    open("ORDERS", [&] {
        EXPECT_EQ(d("edtfilter").text, "ID between 1 and 9");
        EXPECT_EQ(d("edttablename").text, "order lines");
        d("lstcolumns").itemIndex = 1;
        dialog.dblClick("lstcolumns");
        EXPECT_EQ(d("edtcolumnname").text, "NOTE");
        EXPECT_EQ(d("edtcolumntype").text, "varchar(40) character set latin1");
        EXPECT_FALSE(d("chkleaveout").checked);
        // An emptied box writes no line, so all five ORDERS lines disappear and the two set at the
        // start remain.
        d("edtfilter").text.clear();
        d("edttablename").text.clear();
        column(1, "", "", false);
        column(2, "", "", false);
        dialog.click("btok");
    });
    EXPECT_EQ(optionLines(),
              (Lines{"filter1=EMP where ID > 0", "type_rule1=NUMBER -> decimal(38,10)"}));
}

TEST_F(TableOptionsDialogTest, AValueARunWouldRefuseKeepsTheDialogOpenAndChangesNothing) {
    // Each entry pairs an edit, run while the dialog is open, with the start of the expected
    // message. Unlike the filter's outer blanks, the one ending the table name is not trimmed but
    // refused.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { column(0, "", "int default 7", false); },
         "Table option column_type1: 'int default 7' is not one MySQL column type"},
        {[&] { d("edtfilter").text = "ID > 1; drop table x"; },
         "Table option filter1: the filter holds a ';'"},
        {[&] { d("edttablename").text = "ends with a blank "; },
         "Table option rename1: MySQL refuses a name that ends with a blank"},
    };
    for (const auto& [type, says] : cases) {
        SCOPED_TRACE(says);
        // Errors and closings add up in `ui` across the cases, so both are reset for each one.
        ui.errors.clear();
        ui.optionsClosed = 0;
        open("ORDERS", [&] {
            type();
            dialog.click("btok");
        });
        // Ends the test here if there is no message, as errors[0] is read next.
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_TRUE(ui.errors[0].starts_with(says)) << ui.errors[0];
        EXPECT_EQ(ui.optionsClosed, 0);
        EXPECT_TRUE(form->copyOptions().empty());
    }
}

TEST_F(TableOptionsDialogTest, WithoutAChosenTableItSaysWhatToDo) {
    // The empty name selects no row, and the callback fails the test if the dialog shows at all.
    open("", [] { ADD_FAILURE() << "the dialog opened"; });
    EXPECT_EQ(ui.messages, (Lines{"Select a table first: its options are shown for the table "
                                  "chosen in one of the two lists."}));
}

}  // namespace
}  // namespace qm::test
