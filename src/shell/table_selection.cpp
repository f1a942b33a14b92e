// Step 5: moving table names between the available and the selected list.
#include "shell/wizard.h"

#include "engine/target_tables.h"

namespace qm::shell {

// Moves the picked names behind those already selected. Erasing from the end leaves the lower
// indices valid. With X selected and B and D picked from A, B, C, D, n is 1: D goes in at 1, then
// B at 1 pushes it on, giving X, B, D.
void Wizard::addTables() {
    Control& available = form_["availabletables"];
    Control& selected = form_["selecttables"];
    const int n = list::count(selected);
    // Walking upwards and inserting at the same place keeps the names in list order.
    for (int i = list::count(available) - 1; i >= 0; --i) {
        if (!list::isSelected(available, i))
            continue;
        list::insert(selected, n, available.items[i]);
        list::erase(available, i);
    }
    applyNextRule();
}

void Wizard::addAllTables() {
    Control& available = form_["availabletables"];
    Control& selected = form_["selecttables"];
    for (const std::string& name : available.items)
        list::insert(selected, list::count(selected), name);
    // Emptied only after the loop, which is still reading its items.
    list::clear(available);
    applyNextRule();
}

void Wizard::removeTables() {
    Control& available = form_["availabletables"];
    Control& selected = form_["selecttables"];
    const int n = list::count(available);
    for (int i = list::count(selected) - 1; i >= 0; --i) {
        if (!list::isSelected(selected, i))
            continue;
        list::insert(available, n, selected.items[i]);
        list::erase(selected, i);
    }
    // Returned names were put behind the rest, so the list is sorted again before the Next rule is
    // applied.
    list::resort(available);
    applyNextRule();
}

void Wizard::removeAllTables() {
    Control& available = form_["availabletables"];
    Control& selected = form_["selecttables"];
    for (const std::string& name : selected.items)
        list::insert(available, list::count(available), name);
    list::clear(selected);
    list::resort(available);
    applyNextRule();
}

namespace {

// The first picked entry from the top, even when several are picked.
std::optional<std::string> pointedAt(const Control& list) {
    for (int i = 0; i < list::count(list); ++i) {
        if (list::isSelected(list, i))
            return list.items[static_cast<size_t>(i)];
    }
    return std::nullopt;
}

}  // namespace

// A pick in the selected list wins over one in the available list; no pick in either gives
// nothing.
std::optional<std::string> Wizard::chosenTable() const {
    if (std::optional<std::string> t = pointedAt(form_["selecttables"]))
        return t;
    return pointedAt(form_["availabletables"]);
}

std::vector<engine::SourceColumn> Wizard::sourceColumns(const std::string& table) {
    return engine::readSourceColumns(workspace().oracledata, table);
}

}  // namespace qm::shell
