/*
 * Checks the control model without any window. The list and memo functions run on bare Control
 * values, while the later tests build a Form and look at lookup by name, page visibility and the
 * change action.
 */
#include <gtest/gtest.h>

#include "shell/form_model.h"

namespace qm::shell {
namespace {

Control sortedList() {
    Control c;
    c.kind = ControlKind::ListBox;
    c.sorted = true;
    return c;
}

TEST(ListControl, SortedListKeepsAlphabeticalOrderWithoutRegardToCase) {
    Control c = sortedList();
    for (const char* name : {"EMP", "dept", "Bonus", "DEPT", "audit_log", "_tmp"})
        list::add(c, name);
    // The '_' comes before the letters, as it does when names are compared in lower case; in upper
    // case it would follow 'Z'. DEPT ends up in front of dept although it was added later.
    EXPECT_EQ(c.items,
              (std::vector<std::string>{"_tmp", "audit_log", "Bonus", "DEPT", "dept", "EMP"}));
    // Each item has its own selection flag, so both vectors must grow together.
    EXPECT_EQ(c.selected.size(), c.items.size());
}

TEST(ListControl, EraseKeepsSelectionAndCurrentItemAligned) {
    Control c;
    c.kind = ControlKind::ListBox;
    for (const char* name : {"A", "B", "C", "D"})
        list::add(c, name);
    list::setSelected(c, 2, true);
    c.itemIndex = 3;
    list::erase(c, 1);
    EXPECT_EQ(c.items, (std::vector<std::string>{"A", "C", "D"}));
    // C was selected at index 2. Erasing B at index 1 moves its flag down to 1, and the current
    // item D goes from 3 to 2.
    EXPECT_TRUE(list::isSelected(c, 1));
    EXPECT_EQ(c.itemIndex, 2);
    // This erases the current item itself, the last one, so the index steps back to the new last
    // entry, 1.
    list::erase(c, 2);
    EXPECT_EQ(c.itemIndex, 1);
    list::erase(c, 7);  // out of range: nothing happens
    EXPECT_EQ(list::count(c), 2);
}

TEST(ListControl, ResortClearsSelection) {
    Control c = sortedList();
    list::add(c, "B");
    list::add(c, "A");
    // An insert at a given position is taken as it is even in a sorted list: the items are A, B, 0
    // until resort puts them in order.
    list::insert(c, 2, "0");
    list::setSelected(c, 0, true);
    list::resort(c);
    EXPECT_EQ(c.items, (std::vector<std::string>{"0", "A", "B"}));
    EXPECT_FALSE(list::isSelected(c, 0));
    EXPECT_EQ(c.itemIndex, -1);
}

TEST(MemoControl, RunLogOperations) {
    Control c;
    c.kind = ControlKind::Memo;
    EXPECT_EQ(memo::last(c), "");
    memo::replaceLast(c, "first");  // replacing in an empty log adds the line
    memo::append(c, "");
    memo::append(c, "Insert table T... ");
    memo::replaceLast(c, "Insert table T 100 Rows ");
    EXPECT_EQ(c.items, (std::vector<std::string>{"first", "", "Insert table T 100 Rows "}));
    EXPECT_EQ(memo::last(c), "Insert table T 100 Rows ");
}

// A stack shows only its active page; a control hidden itself stays hidden on any page.
TEST(FormModel, OnlyTheActivePageOfAStackIsShown) {
    Form f("f");
    Control& stack = f.add(ControlKind::PageStack, "pg", "", {});
    f.add(ControlKind::Label, "between", "pg", {});  // not a page: not counted
    Control& first = f.add(ControlKind::Page, "p1", "pg", {});
    Control& second = f.add(ControlKind::Page, "p2", "pg", {});
    Control& onSecond = f.add(ControlKind::Edit, "e", "p2", {});
    for (int active : {0, 1, 2}) {
        stack.activePage = active;
        EXPECT_EQ(f.isShown(first), active == 0) << active;
        EXPECT_EQ(f.isShown(second), active == 1) << active;
    }
    EXPECT_TRUE(f.isShown(onSecond));
    onSecond.visible = false;
    EXPECT_FALSE(f.isShown(onSecond));
    stack.activePage = 1;
    second.visible = false;
    EXPECT_FALSE(f.isShown(second));
}

TEST(FormModel, ChoosingAnotherEntryRunsTheClickActionOnlyOnChange) {
    Form f("f");
    Control& rg = f.add(ControlKind::RadioGroup, "rg", "", {});
    rg.items = {"a", "b"};
    rg.itemIndex = 0;
    int clicks = 0;
    rg.onClick = [&] { ++clicks; };
    f.setItemIndex("rg", 0);
    EXPECT_EQ(clicks, 0);
    f.setItemIndex("rg", 1);
    // Clearing the choice is a change as well. Of the three calls 0 to 0 runs nothing, 0 to 1 and
    // 1 to -1 run the action once each, which gives 2.
    f.setItemIndex("rg", -1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(rg.itemIndex, -1);
}

TEST(FormModel, ComboTextSelectsTheEntryOfExactlyThatName) {
    Form f("f");
    Control& cb = f.add(ControlKind::ComboBox, "cb", "", {});
    cb.items = {"Default", "latin1", "utf8"};
    f.setComboText("cb", "utf8");
    EXPECT_EQ(cb.itemIndex, 2);
    // The match is case-sensitive. Without one the index becomes -1, but the typed text stays in
    // the box.
    f.setComboText("cb", "UTF8");
    EXPECT_EQ(cb.itemIndex, -1);
    EXPECT_EQ(cb.text, "UTF8");
    // The other direction: setting the index replaces the typed text by the entry's own.
    f.setItemIndex("cb", 1);
    EXPECT_EQ(cb.text, "latin1");
}

TEST(FormModel, UnknownControlNameIsAnError) {
    Form f("f");
    // The index operator throws for an unknown name; find is the way to ask, and answers with a
    // null pointer.
    EXPECT_THROW(f["nothing"], std::exception);
    EXPECT_EQ(f.find("nothing"), nullptr);
}

}  // namespace
}  // namespace qm::shell
