/*
 * Checks the list of English key=value lines and how the form shows it. lookupText answers from
 * such a list, and setLanguage writes the answers into the controls' texts. Radio items, the Next
 * caption and edit contents stay as they are.
 */
#include <gtest/gtest.h>

#include "shell/english_texts.h"
#include "shell/wizard_layout.h"
#include "wizard_fixture.h"

namespace qm::test {
namespace {

using shell::ControlKind;

TEST(TextTable, HasFortyThreeLinesInStoredOrder) {
    const auto table = shell::englishTextTable("file:///help.html");
    ASSERT_EQ(table.size(), 43u);
    EXPECT_EQ(table.front(), "Label1=Welcome");
    // Stored order is not number order: Label15 comes before Label14.
    EXPECT_EQ(table[13], "Label15=Database :");
    EXPECT_EQ(table[14], "Label14=Host:");
    // The address handed in becomes the value of the second last line.
    EXPECT_EQ(table[41], "helpurl=file:///help.html");
    EXPECT_EQ(table.back(), "queryclose=Close this Wizard ?");
}

TEST(TextTable, LookupIgnoresCaseFirstMatchWinsMissingIsEmpty) {
    // A line splits at its first =, so k gives a=b. An empty value, a line without = and a missing
    // key all give "", and a caller cannot tell them apart.
    const std::vector<std::string> table = {"Label1=first", "LABEL1=second", "x", "k=a=b", "e="};
    EXPECT_EQ(shell::lookupText(table, "label1"), "first");
    EXPECT_EQ(shell::lookupText(table, "k"), "a=b");
    EXPECT_EQ(shell::lookupText(table, "e"), "");
    EXPECT_EQ(shell::lookupText(table, "x"), "");
    EXPECT_EQ(shell::lookupText(table, "missing"), "");
}

class LanguageTest : public WizardTest {};

TEST_F(LanguageTest, ControlsShowTheTableTexts) {
    makeForm();
    const std::pair<const char*, const char*> expected[] = {
        {"Label9", "This wizard helps you move Oracle database to Mysql server."},
        {"Label17", "(Default Mysql Port is 3306)"},
        {"GroupBox1", "Port settings"},
        {"edtport111", "Port number:"},
        {"accessmode", "Access mode"},
        {"processtable", "How to process existing tables:"},
        {"chkuppercase", "Make names uppercase"},
        {"Label21", "&Service:"},
        {"Label30", "Wizard has migrated your Oracle database to MySQL server successfully."},
        {"queryclose", "Close this Wizard ?"},
        {"helpurl", kHelpUrl},
        {"btcreatebat", "Create Shortcut File"},
    };
    for (auto [name, text] : expected)
        EXPECT_EQ((*this)[name].text, text) << name;
}

TEST_F(LanguageTest, RadioItemsButtonsAndEditsAreNotTouched) {
    makeForm();
    EXPECT_EQ((*this)["accessmode"].items, (std::vector<std::string>{"&Local", "&Romote"}));
    EXPECT_EQ((*this)["processtable"].items,
              (std::vector<std::string>{"Overwrite", "Merge", "Skip"}));
    EXPECT_EQ((*this)["btnext"].text, "Next >");
    EXPECT_EQ((*this)["edtport"].text, "3306");
}

TEST_F(LanguageTest, LabelWithoutLineGetsEmptyTextAndCaseOfKeyDoesNotMatter) {
    makeForm({}, false);
    // The table has no line for Label31, so its design text is replaced by the empty answer.
    shell::Control& extra = form->form().add(ControlKind::Label, "Label31", "page1", {});
    extra.text = "design text";
    (*this)["Label9"].text = "design text";
    auto& table = (*this)["english"].items;
    // Goes in at the front because the first match wins; at the end, the table's own Label9 line
    // would be found first.
    table.insert(table.begin(), "LABEL9=Upper-case key");
    form->setLanguage("en");
    EXPECT_EQ(extra.text, "");
    EXPECT_EQ((*this)["Label9"].text, "Upper-case key");
}

}  // namespace
}  // namespace qm::test
