/*
 * Holds a window's controls as plain data and changes them by name. The list functions move
 * entries, selection flags and current index together, while Form finds controls by scanning them
 * in creation order. Choosing an entry updates the data first and then calls the control's click
 * handler directly, so an error from that handler reaches the caller.
 */
#include "shell/form_model.h"

#include <algorithm>

#include "engine/source_tables.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::shell {

bool listOrderLess(std::string_view a, std::string_view b) {
    return engine::tableOrderLess(a, b);
}

namespace list {

int count(const Control& c) {
    return static_cast<int>(c.items.size());
}

void insert(Control& c, int pos, const std::string& item) {
    pos = std::clamp(pos, 0, count(c));
    c.items.insert(c.items.begin() + pos, item);
    c.selected.insert(c.selected.begin() + pos, false);
    // The same entry stays current: with itemIndex 2, inserting at 2 makes it 3. An index of -1
    // never moves, since pos is at least 0.
    if (c.itemIndex >= pos)
        ++c.itemIndex;
}

int add(Control& c, const std::string& item) {
    int pos = count(c);
    if (c.sorted) {
        // The search needs items already in listOrderLess order; an item equal to existing ones
        // goes after them.
        auto it = std::upper_bound(
            c.items.begin(), c.items.end(), item,
            [](const std::string& a, const std::string& b) { return listOrderLess(a, b); });
        pos = static_cast<int>(it - c.items.begin());
    }
    insert(c, pos, item);
    return pos;
}

void erase(Control& c, int pos) {
    if (pos < 0 || pos >= count(c))
        return;
    c.items.erase(c.items.begin() + pos);
    c.selected.erase(c.selected.begin() + pos);
    if (c.itemIndex == pos) {
        // The entry that slides into the gap becomes current; erasing position 2 of three gives 1,
        // and erasing the sole entry gives -1.
        c.itemIndex = pos < count(c) ? pos : count(c) - 1;
    } else if (c.itemIndex > pos) {
        --c.itemIndex;
    }
}

void clear(Control& c) {
    c.items.clear();
    c.selected.clear();
    c.itemIndex = -1;
}

void resort(Control& c) {
    std::stable_sort(
        c.items.begin(), c.items.end(),
        [](const std::string& a, const std::string& b) { return listOrderLess(a, b); });
    // Flags belong to positions, so after the sort they would mark other entries.
    c.selected.assign(c.items.size(), false);
    c.itemIndex = -1;
}

bool isSelected(const Control& c, int pos) {
    return pos >= 0 && pos < static_cast<int>(c.selected.size()) && c.selected[pos];
}

void setSelected(Control& c, int pos, bool on) {
    if (pos >= 0 && pos < static_cast<int>(c.selected.size()))
        c.selected[pos] = on;
}

}  // namespace list

namespace memo {
void append(Control& c, const std::string& line) {
    c.items.push_back(line);
}
std::string last(const Control& c) {
    return c.items.empty() ? std::string() : c.items.back();
}
void replaceLast(Control& c, const std::string& line) {
    if (c.items.empty()) {
        c.items.push_back(line);
    } else {
        c.items.back() = line;
    }
}
void clear(Control& c) {
    c.items.clear();
}
}  // namespace memo

Control& Form::add(ControlKind kind, std::string name, std::string parent, Rect rect) {
    auto c = std::make_unique<Control>();
    c->kind = kind;
    c->name = std::move(name);
    c->parent = std::move(parent);
    c->rect = rect;
    // Each control has its own allocation, so references returned earlier survive growth of the
    // vector. Names are not checked for duplicates; find returns the first.
    controls_.push_back(std::move(c));
    return *controls_.back();
}

Control* Form::find(std::string_view name) {
    for (auto& c : controls_) {
        if (c->name == name)
            return c.get();
    }
    return nullptr;
}

Control& Form::operator[](std::string_view name) {
    if (Control* c = find(name))
        return *c;
    throw Error("Component '" + std::string(name) + "' not found on " + name_);
}

const Control& Form::operator[](std::string_view name) const {
    return const_cast<Form&>(*this)[name];
}

const Control* Form::find(std::string_view name) const {
    return const_cast<Form*>(this)->find(name);
}

bool Form::isShown(const Control& c) const {
    if (!c.visible)
        return false;
    if (c.kind != ControlKind::Page)
        return true;
    // A page's number counts only the Page siblings created before it, so adding a page earlier
    // shifts the later ones.
    const Control* stack = find(c.parent);
    int index = 0;
    for (const Control* sibling : childrenOf(c.parent)) {
        if (sibling == &c)
            break;
        if (sibling->kind == ControlKind::Page)
            ++index;
    }
    return stack != nullptr && stack->activePage == index;
}

std::vector<const Control*> Form::childrenOf(std::string_view parent) const {
    std::vector<const Control*> out;
    for (const auto& c : controls_) {
        if (c->parent == parent)
            out.push_back(c.get());
    }
    return out;
}

void Form::setItemIndex(std::string_view name, int index) {
    Control& c = (*this)[name];
    if (c.itemIndex == index)
        return;
    c.itemIndex = index;
    if (c.kind == ControlKind::ComboBox) {
        // An index outside the entries is still stored, but the combo box then shows empty text.
        c.text = index >= 0 && index < list::count(c) ? c.items[index] : std::string();
    }
    if (c.onClick)
        c.onClick();
}

void Form::setClampedItemIndex(std::string_view name, int index) {
    // With three entries, 7 becomes 2 and -4 becomes -1; with none, last is -1 and so is every
    // result.
    const int last = list::count((*this)[name]) - 1;
    setItemIndex(name, index > last ? last : index < 0 ? -1 : index);
}

void Form::setComboText(std::string_view name, const std::string& text) {
    Control& c = (*this)[name];
    c.text = text;
    // The match is case-sensitive, and unlike setItemIndex this runs no click handler.
    auto it = std::find(c.items.begin(), c.items.end(), text);
    c.itemIndex = it == c.items.end() ? -1 : static_cast<int>(it - c.items.begin());
}

void Form::setFocus(std::string_view name) {
    focus_ = std::string(name);
    // Counting each call lets a repeated request for the same control be told from the previous
    // one.
    ++focusSerial_;
}

}  // namespace qm::shell
