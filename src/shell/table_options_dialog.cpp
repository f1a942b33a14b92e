/*
 * Edits one table's copy options by turning option lines into boxes and back. openFrom asks the
 * wizard for the chosen table, its source columns and the current lines; load spreads the lines
 * over the form and columns_. showColumn and setColumn move one column's values between columns_
 * and the column boxes, with shown_ saying which column that is. accept rebuilds the table's lines
 * through tableOptionLines, joins them to the other lines, checks the whole and hands it to the
 * wizard, which sees no change before that.
 */
#include "shell/table_options_dialog.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/table_shaping.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/error_display.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {

void label(Form& f, const char* name, Rect r, const char* text) {
    f.add(ControlKind::Label, name, "", r).text = text;
}

void button(Form& f, const char* name, Rect r, const char* text) {
    f.add(ControlKind::Button, name, "", r).text = text;
}

void buildLayout(Form& f) {
    f.clientWidth = 460;
    f.clientHeight = 352;
    f.caption = "Table options";
    f.fontFamily = "Tahoma";
    f.fontPointSize = 8;
    f.add(ControlKind::Label, "lbltable", "", {12, 10, 436, 16}).bold = true;
    label(f, "lblfilter", {12, 36, 0, 0},
          "Copy only the rows where (an Oracle condition; empty: every row):");
    f.add(ControlKind::Edit, "edtfilter", "", {12, 52, 436, 21});
    label(f, "lbltablename", {12, 82, 0, 0}, "MySQL name of the table (empty: as usual):");
    f.add(ControlKind::Edit, "edttablename", "", {12, 98, 200, 21});
    label(f, "lblcolumns", {12, 128, 0, 0}, "Columns (double-click one to change it):");
    f.add(ControlKind::ListBox, "lstcolumns", "", {12, 144, 250, 160});
    button(f, "btshowcolumn", {12, 316, 100, 25}, "Change column");
    f.add(ControlKind::Label, "lblcolumn", "", {272, 144, 176, 16}).bold = true;
    label(f, "lblcolumnname", {272, 166, 0, 0}, "MySQL name (empty: its own):");
    f.add(ControlKind::Edit, "edtcolumnname", "", {272, 182, 176, 21});
    label(f, "lblcolumntype", {272, 210, 0, 0}, "MySQL type (empty: as usual):");
    f.add(ControlKind::Edit, "edtcolumntype", "", {272, 226, 176, 21});
    f.add(ControlKind::CheckBox, "chkleaveout", "", {272, 254, 176, 17}).text =
        "Leave the column out";
    button(f, "btsetcolumn", {272, 279, 176, 25}, "Set for the column");
    button(f, "btok", {292, 316, 75, 25}, "OK");
    button(f, "btcancel", {373, 316, 75, 25}, "Cancel");
}

// For a column NAME of type VARCHAR2(20) renamed to title and typed text, the line reads "NAME
// VARCHAR2(20)  -> title  as text". A left-out column shows neither new name nor type, since
// tableOptionLines writes neither.
std::string columnLine(const ColumnChoice& c) {
    std::string line = c.name + "  " + c.oracleType;
    if (c.leftOut)
        return line + "  (left out)";
    if (!c.mySqlName.empty())
        line += "  -> " + c.mySqlName;
    if (!c.mySqlType.empty())
        line += "  as " + c.mySqlType;
    return line;
}

}  // namespace

// Empty values make no line, so clearing a box removes its option. Names pass through optionName;
// the filter condition and the column type go in as text.
std::vector<engine::OptionLine> tableOptionLines(const std::string& table,
                                                 const std::string& filter,
                                                 const std::string& mySqlName,
                                                 const std::vector<ColumnChoice>& columns,
                                                 const std::vector<engine::OptionLine>& others) {
    std::map<std::string, long> next;  // the last number given to each kind
    std::vector<engine::OptionLine> lines;
    auto add = [&](const char* kind, std::string value) {
        // The highest number in others is looked up once per kind, then counted on from. If others
        // end at rename4, the table's rename becomes rename5 and its first renamed column rename6.
        const auto [at, fresh] = next.try_emplace(kind, 0);
        if (fresh)
            at->second = engine::highestOptionNumber(others, kind);
        lines.push_back({kind + std::to_string(++at->second), std::move(value)});
    };
    const std::string T = engine::optionName(table);
    if (!text::trim(filter).empty())
        add("filter", T + " where " + text::trim(filter));
    if (!mySqlName.empty())
        add("rename", T + " -> " + engine::optionName(mySqlName));
    for (const ColumnChoice& c : columns) {
        const std::string column = T + "." + engine::optionName(c.name);
        if (c.leftOut) {
            add("leave_out", column);
            continue;
        }
        if (!c.mySqlName.empty())
            add("rename", column + " -> " + engine::optionName(c.mySqlName));
        if (!c.mySqlType.empty())
            add("column_type", column + " -> " + c.mySqlType);
    }
    return lines;
}

TableOptionsDialog::TableOptionsDialog(UiPort& ui) : ui_(ui) {
    buildLayout(form_);
    form_["lstcolumns"].onDblClick = [this] { showColumn(); };
    form_["btshowcolumn"].onClick = [this] { showColumn(); };
    form_["btsetcolumn"].onClick = [this] { setColumn(); };
    form_["btok"].onClick = [this] { accept(); };
    form_["btcancel"].onClick = [this] { ui_.closeTableOptions(); };
}

void TableOptionsDialog::click(std::string_view control) {
    runClick(ui_, form_, control);
}

void TableOptionsDialog::dblClick(std::string_view control) {
    runDblClick(ui_, form_, control);
}

void TableOptionsDialog::openFrom(Wizard& wizard) {
    const std::optional<std::string> table = wizard.chosenTable();
    if (!table) {
        ui_.showMessage(
            "Select a table first: its options are shown for the table chosen in "
            "one of the two lists.");
        return;
    }
    // Kept for accept, which reads and replaces this wizard's options. load must run before the
    // modal call, which returns only when the dialog has closed.
    wizard_ = &wizard;
    load(*table, wizard.sourceColumns(*table), wizard.copyOptions());
    ui_.showTableOptionsModal();
}

void TableOptionsDialog::load(const std::string& table,
                              const std::vector<engine::SourceColumn>& columns,
                              const std::vector<engine::OptionLine>& lines) {
    // All lines are read before any member changes, so a line that throws leaves the dialog as it
    // was.
    std::vector<engine::CopyOption> options;
    for (const engine::OptionLine& line : lines)
        options.push_back(engine::readOption(line));  // they were read once already
    table_ = table;
    columns_.clear();
    for (const engine::SourceColumn& c : columns)
        columns_.push_back({c.name, engine::oracleTypeText(c.facts)});
    // The form is used again for each table; uncleared boxes would give this table the filter or
    // name of the one before.
    form_["edtfilter"].text.clear();
    form_["edttablename"].text.clear();
    for (const engine::CopyOption& o : options) {
        if (o.kind == engine::OptionKind::TypeRule || o.table != table_)
            continue;
        // A table rename has an empty column and finds nothing here, so it has to be handled
        // before the test for columns_.end().
        auto column = std::find_if(columns_.begin(), columns_.end(),
                                   [&o](const ColumnChoice& c) { return c.name == o.column; });
        if (o.kind == engine::OptionKind::Filter)
            form_["edtfilter"].text = o.text;
        else if (o.kind == engine::OptionKind::Rename && o.column.empty())
            form_["edttablename"].text = o.text;
        else if (column == columns_.end())
            continue;  // a column the source no longer has: the run says so
        else if (o.kind == engine::OptionKind::LeaveOut)
            column->leftOut = true;
        else if (o.kind == engine::OptionKind::Rename)
            column->mySqlName = o.text;
        else if (o.kind == engine::OptionKind::ColumnType)
            column->mySqlType = text::trim(o.text);
    }
    form_["lbltable"].text = "Table " + table_;
    // Back to no column first: for a table without columns it stays so, and setColumn then asks
    // for a choice instead of using an old index.
    shown_ = -1;
    form_["lstcolumns"].itemIndex = -1;
    fillColumnList();
    if (!columns_.empty()) {
        form_["lstcolumns"].itemIndex = 0;
        showColumn();
    }
}

// Rebuilds the texts from columns_ and puts the current entry back, so a change to one column does
// not move the highlight. An index past the end becomes -1.
void TableOptionsDialog::fillColumnList() {
    Control& list = form_["lstcolumns"];
    const int current = list.itemIndex;
    list::clear(list);
    for (const ColumnChoice& c : columns_)
        list::add(list, columnLine(c));
    list.itemIndex = current < static_cast<int>(columns_.size()) ? current : -1;
}

// Highlighting a row does not come here; a double-click or the button does. Values typed into the
// boxes and not yet set are overwritten.
void TableOptionsDialog::showColumn() {
    const int i = form_["lstcolumns"].itemIndex;
    if (i < 0 || i >= static_cast<int>(columns_.size()))
        return;
    shown_ = i;
    const ColumnChoice& c = columns_[static_cast<size_t>(i)];
    form_["lblcolumn"].text = "Column " + c.name;
    form_["edtcolumnname"].text = c.mySqlName;
    form_["edtcolumntype"].text = c.mySqlType;
    form_["chkleaveout"].checked = c.leftOut;
}

// Writes to the column in the boxes, shown_, which may differ from the highlighted row; the
// highlight is then moved to it.
void TableOptionsDialog::setColumn() {
    if (shown_ < 0 || shown_ >= static_cast<int>(columns_.size())) {
        ui_.showMessage("Choose a column first: double-click it in the list.");
        return;
    }
    ColumnChoice& c = columns_[static_cast<size_t>(shown_)];
    c.mySqlName = form_["edtcolumnname"].text;
    c.mySqlType = text::trim(form_["edtcolumntype"].text);
    c.leftOut = form_["chkleaveout"].checked;
    form_["lstcolumns"].itemIndex = shown_;
    fillColumnList();
}

// Uses columns_ as setColumn left it; text typed into the column boxes but not set is not taken.
void TableOptionsDialog::accept() {
    if (wizard_ == nullptr)
        return;
    // Type rules and the lines of other tables keep their keys and go first; this table's old
    // lines are dropped and made anew.
    std::vector<engine::OptionLine> others;
    for (const engine::OptionLine& line : wizard_->copyOptions()) {
        const engine::CopyOption o = engine::readOption(line);
        if (o.kind == engine::OptionKind::TypeRule || o.table != table_)
            others.push_back(line);
    }
    std::vector<engine::OptionLine> lines = tableOptionLines(
        table_, form_["edtfilter"].text, form_["edttablename"].text, columns_, others);
    lines.insert(lines.begin(), others.begin(), others.end());
    // As a settings file is read: each line, then the lines together. A message names the
    // option's key; the dialog stays open to mend it.
    engine::copyShapingOf(lines);
    // Reached only when the check above did not throw, so refused values leave the wizard's
    // options as they were. The lines go back through the text form of a settings file, such as
    // "rename5=EMP -> staff".
    wizard_->setCopyOptions(engine::optionLinesOf(
        [&lines] {
            std::vector<std::string> text;
            for (const engine::OptionLine& l : lines)
                text.push_back(l.key + "=" + l.value);
            return text;
        }(),
        false));
    ui_.closeTableOptions();
}

}  // namespace qm::shell
