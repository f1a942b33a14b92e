/*
 * Builds the main window's controls as data, without drawing anything or attaching any action.
 * buildMainFormLayout sets up the window, the step list on the left, the page stack and the button
 * row, and has one function per page fill in that page; small helpers add the common kinds of
 * control. Parents are given by name and added before their children. The Wizard constructor runs
 * this first, then fills the text table and wires clicks through the same names, so a control
 * renamed here must be renamed there too.
 */
#include "shell/wizard_layout.h"

#include "engine/settings/conversion_settings.h"

namespace qm::shell {

namespace {

using K = ControlKind;

// The pages sit below the row where a page stack would draw its tabs; that row is
// covered by Panel4, so no tab is ever seen.
constexpr Rect kPageRect{4, 24, 407, 347};

// Sets no text: Wizard::applyLanguage later looks up each label's caption by the control's name,
// as it does for radio groups, group boxes and check boxes.
Control& label(Form& f, const char* name, const std::string& parent, Rect r) {
    return f.add(K::Label, name, parent, r);
}

Control& edit(Form& f, const char* name, const std::string& parent, Rect r) {
    return f.add(K::Edit, name, parent, r);
}

// The caption has to come from here because the language lookup passes over buttons.
Control& button(Form& f, const char* name, const std::string& parent, Rect r, const char* caption) {
    Control& c = f.add(K::Button, name, parent, r);
    c.text = caption;
    return c;
}

// A button with no size that is never seen. It gives a step's action a named control, so that
// Wizard::wireActions can attach a handler to it like any other.
Control& hiddenButton(Form& f, const char* name, const std::string& parent) {
    Control& c = f.add(K::Button, name, parent, Rect{});
    c.visible = false;
    return c;
}

void welcomePage(Form& f, const std::string& p) {
    for (auto [name, y] : {std::pair{"Label7", 1}, std::pair{"Label8", 20}}) {
        Control& c = label(f, name, p, {7, y, 0, 0});
        c.bold = true;
        c.pointSize = 10;
    }
    label(f, "Label9", p, {12, 72, 0, 0});
    label(f, "Label10", p, {13, 96, 0, 0});
}

void oraclePage(Form& f, const std::string& p) {
    label(f, "Label18", p, {8, 8, 362, 13});
    label(f, "Label19", p, {8, 28, 334, 13});
    label(f, "Label20", p, {8, 48, 190, 13});
    // The buddy is given by name, which lets the label be added before its edit box.
    label(f, "Label21", p, {26, 87, 75, 13}).buddy = "edtservice";
    edit(f, "edtservice", p, {103, 83, 121, 21});
    label(f, "Label22", p, {26, 148, 75, 13}).buddy = "edtoracleusername";
    edit(f, "edtoracleusername", p, {103, 144, 121, 21});
    label(f, "Label23", p, {26, 180, 75, 13}).buddy = "edtoraclepassword";
    edit(f, "edtoraclepassword", p, {103, 176, 121, 21}).password = true;
    hiddenButton(f, "step2", p);
}

void mysqlPage(Form& f, const std::string& p) {
    label(f, "Label11", p, {16, 24, 398, 13});
    Control& mode = f.add(K::RadioGroup, "accessmode", p, {16, 56, 130, 81});
    mode.items = {"&Local", "&Romote"};
    mode.itemIndex = 0;

    // Places inside a group box count from the box's own corner: edtdatabase at x 88 lies at 156 +
    // 88 = 244 on the page.
    f.add(K::GroupBox, "authorization", p, {156, 56, 246, 114});
    label(f, "Label15", "authorization", {14, 25, 70, 13});
    edit(f, "edtdatabase", "authorization", {88, 21, 146, 21});
    label(f, "Label12", "authorization", {14, 55, 70, 13});
    edit(f, "edtname", "authorization", {88, 51, 146, 21});
    label(f, "Label13", "authorization", {14, 85, 70, 13});
    edit(f, "edtpassword", "authorization", {88, 81, 146, 21}).password = true;

    f.add(K::GroupBox, "GroupBox2", p, {19, 184, 228, 75});
    label(f, "Label14", "GroupBox2", {16, 31, 0, 0});
    Control& host = edit(f, "edthost", "GroupBox2", {48, 27, 172, 21});
    // Starts disabled and greyed to match the access mode's first entry, Local, selected above;
    // accessModeChanged switches it afterwards.
    host.enabled = false;
    host.colour = Colour::ButtonFace;
    label(f, "Label16", "GroupBox2", {21, 56, 190, 13});

    f.add(K::GroupBox, "GroupBox1", p, {252, 184, 148, 75});
    label(f, "edtport111", "GroupBox1", {8, 30, 0, 0});
    edit(f, "edtport", "GroupBox1", {82, 26, 60, 21}).text = "3306";
    label(f, "Label17", "GroupBox1", {9, 56, 136, 13});

    label(f, "Label33", p, {20, 283, 85, 13});
    Control& cs = f.add(K::ComboBox, "cbcharset", p, {96, 280, 145, 21});
    cs.items = characterSetEntries();
    cs.itemIndex = 0;
    // Keeps the shown text in step with itemIndex 0. The list must hold at least one entry, as the
    // first is read without a check.
    cs.text = cs.items[0];
    cs.dropDownRows = 6;
    hiddenButton(f, "step3", p);
}

void settingsPage(Form& f, const std::string& p) {
    label(f, "Label24", p, {11, 8, 362, 13});
    Control& mode = f.add(K::RadioGroup, "processtable", p, {195, 69, 209, 116});
    mode.items = {"Overwrite", "Merge", "Skip"};
    mode.itemIndex = 0;
    f.add(K::CheckBox, "chktabledefi", p, {19, 208, 211, 17});
    f.add(K::CheckBox, "chkskipindex", p, {19, 240, 211, 17});
    f.add(K::CheckBox, "chkuppercase", p, {241, 208, 200, 17}).checked = true;
    f.add(K::CheckBox, "chkverify", p, {241, 240, 200, 17});
    label(f, "Labeljobs", p, {19, 275, 0, 13});
    // One job unless changed; parallelJobs refuses text that is not a whole number in its range.
    edit(f, "edtjobs", p, {104, 271, 41, 21}).text = "1";
    f.add(K::CheckBox, "chkconstraints", p, {241, 273, 200, 17}).checked = true;
    label(f, "Label25", p, {11, 64, 114, 13});
    Control& db = edit(f, "edtdatabase2", p, {23, 113, 146, 21});
    db.readOnly = true;
    db.colour = Colour::Silver;
    hiddenButton(f, "step4", p);
}

void tablesPage(Form& f, const std::string& p) {
    label(f, "Label26", p, {19, 11, 239, 13});
    label(f, "Label27", p, {9, 57, 121, 13});
    Control& avail = f.add(K::ListBox, "availabletables", p, {5, 80, 156, 231});
    // Only this list is set to sort; selecttables is not.
    avail.sorted = true;
    avail.multiSelect = true;
    label(f, "Label28", p, {255, 57, 120, 13});
    f.add(K::ListBox, "selecttables", p, {253, 78, 156, 231}).multiSelect = true;
    button(f, "Button1", p, {165, 88, 83, 25}, "Add >");
    button(f, "Button2", p, {165, 132, 83, 25}, "Add all >");
    button(f, "Button3", p, {165, 176, 83, 25}, "< Remove");
    button(f, "Button4", p, {165, 221, 83, 25}, "< Remove all");
    button(f, "btcheck", p, {165, 265, 83, 25}, "Check");
    // Left empty because applyLanguage sets this button's caption itself.
    button(f, "btcreatebat", p, {258, 315, 145, 25}, "");
    button(f, "bttableoptions", p, {5, 315, 120, 25}, "Table options\u2026");
    hiddenButton(f, "bkstep5", p);
    hiddenButton(f, "step5", p);
}

void logPage(Form& f, const std::string& p) {
    Control& sc = f.add(K::Memo, "sc", p, {0, 0, kPageRect.w, kPageRect.h});
    sc.readOnly = true;
    sc.scrollBar = true;
    hiddenButton(f, "step6", p);
}

// Steps 1 to 6 show pages 0 to 5, so this last page, index 6, belongs to no step. Its labels hold
// texts that handlers read, such as helpurl for showHelp and queryclose for confirmClose, which is
// why they can all share one place.
void dataPage(Form& f, const std::string& p) {
    for (const char* name : {"helpurl", "queryclose", "Label29", "Label30", "Label32"}) {
        label(f, name, p, {8, 8, 0, 0});
    }
    f.add(K::ValueList, "english", p, {});
}

}  // namespace

const std::vector<std::string>& characterSetEntries() {
    return engine::characterSetEntries();
}

// Turns a zero-based index into a one-based name that matches the step number: index 4 gives
// "page5", the table choice of step 5.
std::string pageName(int index) {
    return "page" + std::to_string(index + 1);
}

void buildMainFormLayout(Form& f) {
    f.clientWidth = 594;
    f.clientHeight = 425;
    f.caption = kApplicationTitle;
    f.fontFamily = "MS Sans Serif";
    f.fontPointSize = 8;

    f.add(K::Panel, "Panel1", "", {0, 0, 177, 425}).bevelled = true;
    const int stepY[] = {24, 64, 104, 144, 184, 224};
    // Label1 to Label6 are the step list, and showStep makes the current one bold. The pages' own
    // labels start at Label7, so the names do not clash.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Label" + std::to_string(i + 1);
        f.add(K::Label, name, "Panel1", {13, stepY[i], 150, 13});
    }
    f.add(K::Image, "Image1", "Panel1", {1, 383, 175, 41});

    // Starts where Panel1 ends and fills the rest of the width: 177 + 417 = 594.
    f.add(K::Panel, "Panel2", "", {177, 0, 417, 425}).bevelled = true;
    f.add(K::PageStack, "pg", "Panel2", {1, 1, 415, 375});
    // The order is the step order, since showStep(n) activates page n - 1. There must be exactly
    // kPageCount entries: a missing one would be a null pointer that the loop below calls.
    void (*pages[kPageCount])(Form&, const std::string&) = {
        welcomePage, oraclePage, mysqlPage, settingsPage, tablesPage, logPage, dataPage};
    for (int i = 0; i < kPageCount; ++i) {
        const std::string name = pageName(i);
        f.add(K::Page, name, "pg", kPageRect);
        pages[i](f, name);
    }
    // Covers y 1 to 24 of Panel2, while the pages begin at 1 + 24 = 25, so the tab row is hidden
    // and no page is cut.
    f.add(K::Panel, "Panel4", "Panel2", {1, 1, 408, 23});
    f.add(K::Panel, "Panel5", "Panel2", {0, 378, 417, 2}).bevelled = true;
    f.add(K::Panel, "Panel3", "Panel2", {1, 383, 415, 41});
    button(f, "btback", "Panel3", {88, 8, 75, 25}, "< Back");
    // showStep changes this caption to "Finish" at step 6 and sets it back at the other steps.
    button(f, "btnext", "Panel3", {168, 8, 75, 25}, "Next >");
    button(f, "btcancel", "Panel3", {251, 8, 75, 25}, "Close");
    button(f, "bthelp", "Panel3", {330, 8, 75, 25}, "Help");
}

}  // namespace qm::shell
