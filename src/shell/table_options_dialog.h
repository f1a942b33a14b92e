// The "Table options…" dialog of step 5: for one table, the rows to copy (an Oracle
// condition), its MySQL name, and per column: left out, its MySQL name, its MySQL type.
//
// It edits the wizard's table options (engine/settings/copy_options.h), the same lines a
// settings file holds: OK replaces the table's lines with what the dialog shows, after
// reading each one as a settings file would, so that what it accepts a run accepts too.
// Like the shortcut builder it is data plus handlers; the Qt and Win32 layers draw it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/schema/table_definition.h"
#include "engine/settings/copy_options.h"
#include "shell/form_model.h"
#include "shell/ui_port.h"

namespace qm::shell {

class Wizard;

// One column as the dialog shows and edits it.
struct ColumnChoice {
    std::string name;  // Oracle's
    std::string oracleType;
    bool leftOut = false;
    std::string mySqlName = {};  // "" for its own
    std::string mySqlType = {};  // "" for the type table's or a rule's
};

// The option lines of `table` that the dialog's values make, numbered after the highest
// number of each kind in `others` (the lines of the other tables, kept as they are).
std::vector<engine::OptionLine> tableOptionLines(const std::string& table,
                                                 const std::string& filter,
                                                 const std::string& mySqlName,
                                                 const std::vector<ColumnChoice>& columns,
                                                 const std::vector<engine::OptionLine>& others);

class TableOptionsDialog {
public:
    explicit TableOptionsDialog(UiPort& ui);
    TableOptionsDialog(const TableOptionsDialog&) = delete;
    TableOptionsDialog& operator=(const TableOptionsDialog&) = delete;

    Form& form() { return form_; }
    Control& operator[](std::string_view name) { return form_[name]; }
    void click(std::string_view control);
    void dblClick(std::string_view control);

    // Opens the dialog for the table chosen on step 5 (the current entry of the selected
    // list, else of the available one), its columns read from the source.
    void openFrom(Wizard& wizard);
    // Shows the options `lines` give `table` with its `columns`, without opening.
    void load(const std::string& table, const std::vector<engine::SourceColumn>& columns,
              const std::vector<engine::OptionLine>& lines);

    // The column shown in the column boxes: its values go there.
    void showColumn();
    // The column boxes' values become the current column's.
    void setColumn();
    // Reads the values as options; on success they replace the table's options and the
    // dialog closes.
    void accept();

private:
    void fillColumnList();

    UiPort& ui_;
    Form form_{"marfrm_options"};
    Wizard* wizard_ = nullptr;
    std::string table_;
    std::vector<ColumnChoice> columns_;
    int shown_ = -1;  // the column in the boxes
};

}  // namespace qm::shell
