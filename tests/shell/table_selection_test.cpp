// Step 5: the four buttons and the double clicks that move table names between the
// available and the selected list, and the Next rule after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/form_model.h"
#include "wizard_fixture.h"

namespace qm::test {
namespace {

using Names = std::vector<std::string>;
namespace list = shell::list;

class TableSelectionTest : public WizardTest {
protected:
    // The lists are cleared only after step 5 is reached, so that entries put there on the way
    // cannot mix with those a test sets up.
    void SetUp() override {
        makeForm();
        goToStep(5);
        list::clear(available());
        list::clear(selected());
    }

    shell::Control& available() { return (*this)["availabletables"]; }
    shell::Control& selected() { return (*this)["selecttables"]; }
    bool nextEnabled() { return (*this)["btnext"].enabled; }

    // Fills both lists as the catalogue read and earlier moves would have.
    void lists(const Names& availableNames, const Names& selectedNames) {
        // Adds to what the lists already hold, so a test that fills them a second time has to
        // clear them first.
        for (const std::string& n : availableNames)
            list::add(available(), n);
        for (const std::string& n : selectedNames)
            list::add(selected(), n);
    }
    // Selects entries by name, in the given order (as clicks would).
    void pick(shell::Control& box, const Names& names) {
        // Selections add up over the calls and a name that occurs twice is selected at both
        // places. The ASSERT for an unknown name leaves only this helper; the calling test is
        // marked as failed but runs on.
        for (const std::string& n : names) {
            bool found = false;
            for (int i = 0; i < list::count(box); ++i) {
                if (box.items[i] == n) {
                    list::setSelected(box, i, true);
                    found = true;
                }
            }
            ASSERT_TRUE(found) << n;
        }
    }
    // Returns the names in list order, whatever order they were picked in.
    Names selectedEntries(const shell::Control& box) {
        Names out;
        for (int i = 0; i < list::count(box); ++i) {
            if (list::isSelected(box, i))
                out.push_back(box.items[i]);
        }
        return out;
    }
};

TEST_F(TableSelectionTest, AddMovesSelectedNamesBehindTheSelectedOnesInListOrder) {
    lists({"K", "L", "M", "N"}, {"X"});
    // N (index 3) is picked before L (index 1), yet L has to arrive first, and both go behind the
    // X that is already there.
    pick(available(), {"N", "L"});
    form->click("Button1");
    EXPECT_EQ(selected().items, (Names{"X", "L", "N"}));
    EXPECT_EQ(available().items, (Names{"K", "M"}));
    // K and M close the gaps left by the moved names; neither may inherit their selection.
    EXPECT_TRUE(selectedEntries(available()).empty());
}

TEST_F(TableSelectionTest, AddFollowsListOrderNotTheOrderOfClicking) {
    lists({"K", "L", "M"}, {});
    pick(available(), {"M", "K"});
    form->click("Button1");
    EXPECT_EQ(selected().items, (Names{"K", "M"}));
}

TEST_F(TableSelectionTest, AddWithEverythingSelectedEqualsAddAll) {
    lists({"DEPT", "EMP", "JOBS"}, {"X"});
    pick(available(), {"DEPT", "EMP", "JOBS"});
    form->click("Button1");
    // A copy, since the list itself is cleared and refilled for the second half of the test.
    const Names viaAdd = selected().items;

    list::clear(available());
    list::clear(selected());
    // The same starting lists as above, this time without a selection, so the two buttons can be
    // compared on equal terms.
    lists({"DEPT", "EMP", "JOBS"}, {"X"});
    form->click("Button2");
    EXPECT_EQ(viaAdd, selected().items);
    EXPECT_EQ(viaAdd, (Names{"X", "DEPT", "EMP", "JOBS"}));
    EXPECT_TRUE(available().items.empty());
}

TEST_F(TableSelectionTest, AddAllIgnoresTheSelectionAndAppendsAlphabetically) {
    lists({"b_tab", "Alpha", "CHARLIE"}, {"ZULU"});
    pick(available(), {"CHARLIE"});
    form->click("Button2");
    // The order ignores case: comparing plain character codes would put CHARLIE before b_tab. ZULU
    // stays in front because only the added names are in alphabetical order, not the whole list.
    EXPECT_EQ(selected().items, (Names{"ZULU", "Alpha", "b_tab", "CHARLIE"}));
    EXPECT_TRUE(available().items.empty());
}

TEST_F(TableSelectionTest, RemoveSendsNamesBackToTheirAlphabeticalPlace) {
    lists({"B", "D"}, {"E", "A", "C", "F"});
    pick(selected(), {"A", "F"});
    // D is selected only to show that the selection in the receiving list does not survive the
    // move.
    pick(available(), {"D"});
    form->click("Button3");
    // The names left behind keep their order, E before C; only the available list is sorted.
    EXPECT_EQ(selected().items, (Names{"E", "C"}));
    EXPECT_EQ(available().items, (Names{"A", "B", "D", "F"}));
    EXPECT_TRUE(selectedEntries(available()).empty()) << "the re-sort drops the selection";
}

TEST_F(TableSelectionTest, RemoveAllThenAddAllLeavesTheSelectionAlphabetical) {
    lists({"M"}, {"Z", "B", "Q"});
    form->click("Button4");
    EXPECT_TRUE(selected().items.empty());
    EXPECT_EQ(available().items, (Names{"B", "M", "Q", "Z"}));
    // The original order Z, B, Q is lost on the way through the sorted available list, and with
    // nothing left in the selected list the added names make up all of it.
    form->click("Button2");
    EXPECT_EQ(selected().items, (Names{"B", "M", "Q", "Z"}));
}

TEST_F(TableSelectionTest, ANameMovedThereAndBackIsNeverCopied) {
    lists({"DEPT", "EMP", "JOBS"}, {});
    pick(available(), {"EMP"});
    form->click("Button1");
    // Has to be picked again, because the first move changed which list holds the entry.
    pick(selected(), {"EMP"});
    form->click("Button3");
    EXPECT_EQ(available().items, (Names{"DEPT", "EMP", "JOBS"}));
    EXPECT_TRUE(selected().items.empty());
}

TEST_F(TableSelectionTest, DoubleClicksPressAddAndRemove) {
    lists({"DEPT", "EMP", "JOBS"}, {});
    // Two entries are selected, so the double click has to move the whole selection and not just
    // one entry.
    pick(available(), {"JOBS", "DEPT"});
    form->dblClick("availabletables");
    EXPECT_EQ(selected().items, (Names{"DEPT", "JOBS"}));
    EXPECT_EQ(available().items, (Names{"EMP"}));

    // DEPT stays behind below, which also shows that the names arrived here unselected after the
    // first move; otherwise DEPT would go back together with JOBS.
    pick(selected(), {"JOBS"});
    form->dblClick("selecttables");
    EXPECT_EQ(selected().items, (Names{"DEPT"}));
    EXPECT_EQ(available().items, (Names{"EMP", "JOBS"}));
}

// Every action ends with the Next rule, also when it moved nothing. Next is set to the
// wrong state first, so that only the rule can put it right.
TEST_F(TableSelectionTest, EveryActionAppliesTheNextRule) {
    // In each row nextAfter is true exactly when the selected list ends up with at least one name,
    // whatever the available list holds.
    struct Case {
        const char* label;
        Names available, selected, pickAvailable, pickSelected;
        const char* press;  // a button is clicked, a list double-clicked
        bool nextAfter;
    };
    const Case cases[] = {
        {"Add nothing, none chosen", {"A"}, {}, {}, {}, "Button1", false},
        {"Add nothing, one chosen", {"A"}, {"B"}, {}, {}, "Button1", true},
        {"Add one", {"A"}, {}, {"A"}, {}, "Button1", true},
        {"Add all from empty, none chosen", {}, {}, {}, {}, "Button2", false},
        {"Add all from empty, one chosen", {}, {"B"}, {}, {}, "Button2", true},
        {"Add all", {"A"}, {}, {}, {}, "Button2", true},
        {"Remove the last one", {}, {"B"}, {}, {"B"}, "Button3", false},
        {"Remove one of two", {}, {"B", "C"}, {}, {"C"}, "Button3", true},
        {"Remove nothing", {}, {"B"}, {}, {}, "Button3", true},
        {"Remove all", {}, {"B", "C"}, {}, {}, "Button4", false},
        {"Double click to add", {"A"}, {}, {"A"}, {}, "availabletables", true},
        {"Double click to remove", {}, {"B"}, {}, {"B"}, "selecttables", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All rows share one window, so the entries and selections of the row before must go
        // first.
        list::clear(available());
        list::clear(selected());
        lists(c.available, c.selected);
        pick(available(), c.pickAvailable);
        pick(selected(), c.pickSelected);
        (*this)["btnext"].enabled = !c.nextAfter;
        // The control's own kind decides how the action is triggered, so a row needs only a name.
        if ((*this)[c.press].isList())
            form->dblClick(c.press);
        else
            form->click(c.press);
        EXPECT_EQ(nextEnabled(), c.nextAfter);
        // A move may neither lose nor duplicate a name. For "Remove one of two" the lists go from
        // 0 + 2 entries to 1 + 1, and the sum stays 2.
        EXPECT_EQ(list::count(available()) + list::count(selected()),
                  static_cast<int>(c.available.size() + c.selected.size()));
    }
    EXPECT_TRUE(ui.errors.empty());
}

}  // namespace
}  // namespace qm::test
