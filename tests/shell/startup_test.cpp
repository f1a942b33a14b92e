/*
 * Checks the main window just after start-up, and the control layout built on a bare form. The
 * fixture tests call makeForm before anything else, because `form` is null until then and indexing
 * the fixture goes through it. The layout tests need no window or services: they read the
 * character set list or fill a shell::Form with buildMainFormLayout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "shell/wizard_layout.h"
#include "wizard_fixture.h"

namespace qm::test {
namespace {

class StartupTest : public WizardTest {};

TEST_F(StartupTest, PlainStartShowsStepOne) {
    makeForm();
    EXPECT_FALSE(form->batchMode());
    EXPECT_EQ(form->language(), "en");
    EXPECT_FALSE(form->stopRequested());
    EXPECT_EQ(form->step(), 1);
    EXPECT_EQ(form->form().caption, "Quillmere 4.0");
    // The page index is one below the step here: step 1 shows page 0.
    EXPECT_EQ((*this)["pg"].activePage, 0);
    EXPECT_FALSE((*this)["btback"].enabled);
    EXPECT_EQ((*this)["Panel4"].rect.x, 1);
    EXPECT_EQ((*this)["Panel4"].rect.y, 1);
    EXPECT_FALSE(form->nextTimerEnabled());
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(StartupTest, AnyArgumentMeansBatchMode) {
    // The first argument names a missing file and the second is extra, so batch mode depends on
    // arguments being given, not on their content.
    makeForm({"/nowhere/does-not-exist.qmset", "second"});
    EXPECT_TRUE(form->batchMode());
}

TEST_F(StartupTest, CreatesTheAppDataFolderAndLeavesAnExistingOneAlone) {
    // The same path the fixture hands to FakeServices.
    const auto folder = scratch.path() / "Ferrowick";
    makeForm();
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // second start.
    std::ofstream(folder / "keep.txt") << "x";
    makeForm();
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.txt"));
}

TEST_F(StartupTest, MissingParentOfAppDataFolderDoesNotStopStartUp) {
    // Two levels are missing above the folder, so creating that one directory alone cannot
    // succeed. The replacement is made before makeForm so that it is in place when start runs.
    fakes.folders = platform::FixedFolders(scratch.path() / "no" / "such" / "Ferrowick");
    makeForm();
    EXPECT_EQ(form->step(), 1);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(StartupTest, ControlsHaveTheirStartingValues) {
    // makeForm fills edtservice and edtdatabase after start, so those two boxes no longer show
    // starting values and are not checked here.
    makeForm();
    EXPECT_EQ((*this)["accessmode"].itemIndex, 0);
    EXPECT_FALSE((*this)["edthost"].enabled);
    EXPECT_EQ((*this)["edtport"].text, "3306");
    EXPECT_EQ((*this)["cbcharset"].itemIndex, 0);
    EXPECT_EQ((*this)["cbcharset"].text, "Default");
    EXPECT_EQ((*this)["processtable"].itemIndex, 0);
    EXPECT_TRUE((*this)["chkuppercase"].checked);
    EXPECT_FALSE((*this)["chktabledefi"].checked);
    EXPECT_FALSE((*this)["chkskipindex"].checked);
    EXPECT_TRUE((*this)["edtoraclepassword"].password);
    EXPECT_TRUE((*this)["edtdatabase2"].readOnly);
}

TEST(MainFormLayout, CharacterSetSelectorKeepsTheOriginalIndexes) {
    const auto& entries = shell::characterSetEntries();
    // Stops the test on a wrong size, since the highest index read below, 37, is valid only with
    // 38 entries.
    ASSERT_EQ(entries.size(), 38u);
    EXPECT_EQ(entries[0], "Default");
    EXPECT_EQ(entries[25], "latin1");
    EXPECT_EQ(entries[36], "utf8");
    EXPECT_EQ(entries[37], "utf8mb4");
}

TEST(MainFormLayout, EveryControlNameIsUniqueAndEveryParentExists) {
    shell::Form f("main");
    shell::buildMainFormLayout(f);
    std::set<std::string> names;
    for (const auto& c : f.controls()) {
        EXPECT_TRUE(names.insert(c->name).second) << "duplicate " << c->name;
        // An empty parent marks a control with none to look up. The search runs on the finished
        // form, so a child may come before its parent.
        if (!c->parent.empty()) {
            EXPECT_NE(f.find(c->parent), nullptr) << c->name;
        }
    }
    EXPECT_EQ(f.clientWidth, 594);
    EXPECT_EQ(f.clientHeight, 425);
}

TEST(MainFormLayout, ControlsSitWhereTheyBelong) {
    shell::Form f("main");
    shell::buildMainFormLayout(f);
    struct Case {
        const char* name;
        const char* parent;
        shell::Rect rect;
    };
    const Case cases[] = {
        {"btback", "Panel3", {88, 8, 75, 25}},
        {"btnext", "Panel3", {168, 8, 75, 25}},
        {"btcancel", "Panel3", {251, 8, 75, 25}},
        {"bthelp", "Panel3", {330, 8, 75, 25}},
        {"Label3", "Panel1", {13, 104, 150, 13}},
        {"edtservice", "page2", {103, 83, 121, 21}},
        {"edtdatabase", "authorization", {88, 21, 146, 21}},
        {"edtport", "GroupBox1", {82, 26, 60, 21}},
        {"cbcharset", "page3", {96, 280, 145, 21}},
        {"processtable", "page4", {195, 69, 209, 116}},
        {"availabletables", "page5", {5, 80, 156, 231}},
        {"selecttables", "page5", {253, 78, 156, 231}},
        {"btcreatebat", "page5", {258, 315, 145, 25}},
    };
    for (const Case& c : cases) {
        const shell::Control& ctl = f[c.name];
        EXPECT_EQ(ctl.parent, c.parent) << c.name;
        EXPECT_EQ(ctl.rect.x, c.rect.x) << c.name;
        EXPECT_EQ(ctl.rect.y, c.rect.y) << c.name;
        EXPECT_EQ(ctl.rect.w, c.rect.w) << c.name;
        EXPECT_EQ(ctl.rect.h, c.rect.h) << c.name;
    }
}

}  // namespace
}  // namespace qm::test
