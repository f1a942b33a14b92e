/*
 * Gathers the wizard's connection values, ticks and selected tables into a small window, then
 * writes them out as a settings file plus a launcher that starts the program on it. The
 * constructor builds the form and attaches the click handlers; openFrom copies the wizard's
 * controls in, remembers the wizard and shows the window. createShortcut takes the wizard's
 * settings as a base, lays this form's values over them and writes both files. It needs openFrom
 * to have run first, because the base comes from the remembered wizard.
 */
#include "shell/shortcut_builder.h"

#include "engine/settings/settings_file.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text_file.h"
#include "shell/error_display.h"
#include "shell/settings_binding.h"
#include "shell/wizard.h"

namespace qm::shell {

using shell::ControlKind;
using shell::Rect;

namespace {

// The boxes only mirror the wizard, so they are read-only; a connection value is changed in the
// wizard and shows here at the next openFrom.
void addBox(shell::Form& f, const char* name, const std::string& parent, Rect r,
            bool password = false) {
    shell::Control& c = f.add(ControlKind::Edit, name, parent, r);
    c.readOnly = true;
    c.password = password;
}

void addLabel(shell::Form& f, const std::string& name, const std::string& parent, Rect r,
              const char* text) {
    f.add(ControlKind::Label, name, parent, r).text = text;
}

// The control names matter beyond the layout: the handlers look controls up by them, and the four
// check boxes share their names with the wizard's so that openFrom can copy them in one loop.
void buildLayout(shell::Form& f) {
    f.clientWidth = 631;
    f.clientHeight = 329;
    f.caption = "marfrm_bat";
    f.fontFamily = "Tahoma";
    f.fontPointSize = 8;

    f.add(ControlKind::GroupBox, "GroupBox1", "", {13, 5, 297, 140}).text = "Connect Oracle Server";
    const char* oracleLabels[] = {"Oracle service name", "Oracle user name", "Oracle user password",
                                  "Process existing tables", "Character Set"};
    const int oracleLabelY[] = {22, 45, 68, 91, 112};
    for (int i = 0; i < 5; ++i) {
        addLabel(f, "LabelO" + std::to_string(i + 1), "GroupBox1", {20, oracleLabelY[i], 0, 0},
                 oracleLabels[i]);
    }
    addBox(f, "edtoracleservice", "GroupBox1", {151, 18, 121, 21});
    addBox(f, "edtoracleusername", "GroupBox1", {151, 40, 121, 21});
    addBox(f, "edtoraclepassword", "GroupBox1", {151, 63, 121, 21}, true);
    addBox(f, "edtoracleexits", "GroupBox1", {151, 85, 121, 21});
    addBox(f, "edtcharset", "GroupBox1", {151, 108, 121, 21});

    f.add(ControlKind::GroupBox, "gpmysql", "", {324, 5, 297, 140}).text = "Connect Mysql Server";
    const char* mysqlLabels[] = {"IP address or network name", "MySQL Port", "MySQL database name",
                                 "MySQL user name", "MySQL user password"};
    const int mysqlLabelY[] = {22, 45, 68, 91, 114};
    for (int i = 0; i < 5; ++i) {
        addLabel(f, "LabelM" + std::to_string(i + 1), "gpmysql", {16, mysqlLabelY[i], 0, 0},
                 mysqlLabels[i]);
    }
    addBox(f, "edtmysqlip", "gpmysql", {159, 18, 121, 21});
    addBox(f, "edtmysqlport", "gpmysql", {159, 41, 121, 21});
    addBox(f, "edtmysqldatabase", "gpmysql", {159, 64, 121, 21});
    addBox(f, "edtmysqlusername", "gpmysql", {159, 87, 121, 21});
    addBox(f, "edtmysqlpassword", "gpmysql", {159, 110, 121, 21}, true);

    f.add(ControlKind::GroupBox, "GroupBox2", "", {13, 151, 297, 114}).text =
        "Conversion Settings.";
    f.add(ControlKind::CheckBox, "chktabledefi", "GroupBox2", {15, 21, 250, 17}).text =
        "Convert table definitions only";
    f.add(ControlKind::CheckBox, "chkskipindex", "GroupBox2", {15, 44, 250, 17}).text =
        "Skip converting indexes";
    f.add(ControlKind::CheckBox, "chkuppercase", "GroupBox2", {16, 67, 250, 17}).text =
        "Make names uppercase";
    f.add(ControlKind::CheckBox, "chkverify", "GroupBox2", {16, 90, 250, 17}).text =
        "Verify copied rows";

    shell::Control& rg = f.add(ControlKind::RadioGroup, "rgselecttable", "", {316, 151, 132, 114});
    rg.text = "Select Oracle tables";
    rg.items = {"Selected tables", "All database tables"};
    rg.itemIndex = 1;
    shell::Control& tables =
        f.add(ControlKind::ListBox, "mysqltableselect", "", {452, 151, 169, 88});
    tables.visible = false;
    shell::Control& reselect = f.add(ControlKind::Button, "bttableselect", "", {498, 242, 103, 25});
    reselect.text = "Reselect tables";
    reselect.visible = false;
    f.add(ControlKind::Button, "Button1", "", {244, 280, 142, 33}).text = "Create Shortcut File";
}

// With no entry chosen the index is -1; the range check turns that, or an index past the end, into
// an empty caption.
std::string modeCaption(const shell::Control& processtable) {
    const int i = processtable.itemIndex;
    return i >= 0 && i < static_cast<int>(processtable.items.size()) ? processtable.items[i]
                                                                     : std::string();
}

}  // namespace

// The layout comes first because the handlers are attached to controls it creates. They capture
// this, so the object must stay at its address, which the deleted copy operations secure.
ShortcutBuilder::ShortcutBuilder(shell::UiPort& ui, platform::Services& services,
                                 std::filesystem::path program)
    : ui_(ui), services_(services), program_(std::move(program)) {
    buildLayout(form_);
    form_["rgselecttable"].onClick = [this] { tableChoiceChanged(); };
    form_["bttableselect"].onClick = [this] { reselectTables(); };
    form_["Button1"].onClick = [this] { createShortcut(); };
}

void ShortcutBuilder::click(std::string_view control) {
    runClick(ui_, form_, control);
}

// The form outlives each showing, so the boxes are overwritten from the wizard each time, but the
// table choice in rgselecttable stays as it was last left.
void ShortcutBuilder::openFrom(shell::Wizard& wizard) {
    wizard_ = &wizard;
    shell::Form& w = wizard.form();
    // Access mode entry 0 shows as localhost whatever edthost holds. This box is for display only:
    // createShortcut takes the host and access mode from the wizard's form.
    form_["edtmysqlip"].text = w["accessmode"].itemIndex == 0 ? "localhost" : w["edthost"].text;
    form_["edtmysqlport"].text = w["edtport"].text;
    // This comes from edtdatabase2, while settingsFromForm reads edtdatabase, which is why
    // createShortcut sets the database again from this form.
    form_["edtmysqldatabase"].text = w["edtdatabase2"].text;
    form_["edtmysqlusername"].text = w["edtname"].text;
    form_["edtmysqlpassword"].text = w["edtpassword"].text;
    form_["edtoracleservice"].text = w["edtservice"].text;
    form_["edtoracleusername"].text = w["edtoracleusername"].text;
    form_["edtoraclepassword"].text = w["edtoraclepassword"].text;
    form_["edtoracleexits"].text = modeCaption(w["processtable"]);
    form_["edtcharset"].text = w["cbcharset"].text;
    for (const char* box : {"chktabledefi", "chkskipindex", "chkuppercase", "chkverify"}) {
        form_[box].checked = w[box].checked;
    }
    shell::Control& tables = form_["mysqltableselect"];
    // Emptied first, or a second opening would list the tables twice.
    shell::list::clear(tables);
    for (const std::string& name : w["selecttables"].items)
        shell::list::add(tables, name);
    // Called directly because filling the form clicks nothing; it fits the list's visibility to
    // the kept choice before the window appears.
    tableChoiceChanged();
    ui_.showBuilderModal();
}

void ShortcutBuilder::tableChoiceChanged() {
    const bool listed = form_["rgselecttable"].itemIndex != 1;
    form_["mysqltableselect"].visible = listed;
    form_["bttableselect"].visible = listed;
}

void ShortcutBuilder::reselectTables() {
    ui_.showMessage(
        "This form will be closed.\rAfter you finish your choice,please click the button "
        "\"Create Shortcut File\" to return to this form.");
    ui_.closeBuilder();
}

void ShortcutBuilder::createShortcut() {
    const std::optional<std::string> chosen =
        ui_.runSaveDialog(kLauncherExtension, kLauncherFilter);
    if (!chosen)
        return;
    if (wizard_ == nullptr)
        throw qm::Error("The builder was not opened from the wizard");
    // The wizard's settings, as this window shows them: the database connected to, the
    // boxes as ticked here, and the table choice.
    engine::ConversionSettings settings = settingsFromForm(wizard_->form());
    settings.jobs = std::to_string(wizard_->parallelJobs());  // a bad number is refused here
    // The table options have no control of their own, so settingsFromForm leaves them at their
    // default and they are fetched separately.
    settings.copyOptions = wizard_->copyOptions();
    // From here this form's values replace those read from the wizard's controls. Host, access
    // mode, the handling of existing tables and constraints are not touched and stay the wizard's.
    settings.mysql.database = form_["edtmysqldatabase"].text;
    settings.mysql.port = form_["edtmysqlport"].text;
    settings.mysql.user = form_["edtmysqlusername"].text;
    settings.mysql.password = form_["edtmysqlpassword"].text;
    settings.oracle.service = form_["edtoracleservice"].text;
    settings.oracle.user = form_["edtoracleusername"].text;
    settings.oracle.password = form_["edtoraclepassword"].text;
    settings.mysql.charset = form_["edtcharset"].text;
    settings.definitionsOnly = form_["chktabledefi"].checked;
    settings.skipIndexes = form_["chkskipindex"].checked;
    settings.upperCase = form_["chkuppercase"].checked;
    settings.verify = form_["chkverify"].checked;
    settings.allTables = form_["rgselecttable"].itemIndex != 0;
    // The list box may hold names although all tables are chosen; they go into the settings only
    // for "Selected tables".
    settings.tables.clear();
    if (!settings.allTables)
        settings.tables = form_["mysqltableselect"].items;

    const std::filesystem::path launcher = platform::pathFromUtf8(*chosen);
    // Both companions sit beside the launcher and differ from it only in extension: jobs.desktop
    // gives jobs.qmset and jobs.log.
    const std::filesystem::path settingsPath = platform::replaceExtension(launcher, ".qmset");
    const std::filesystem::path logPath = platform::replaceExtension(launcher, ".log");
    // Under either name the launcher would overwrite its settings file, or the run's log
    // would overwrite the launcher, while the message below still reported success.
    if (launcher == settingsPath || launcher == logPath) {
        // Choosing jobs.log, for example, makes launcher and logPath equal, so the throw comes
        // before either file is written.
        throw qm::Error("The launcher cannot be saved as \"" + *chosen +
                        "\": its settings file and its log take that name. Choose a name "
                        "ending in ." +
                        std::string(kLauncherExtension) + ".");
    }
    const std::string settingsName = platform::utf8Of(settingsPath);
    // The settings file goes first, so a failure that throws while writing it leaves no launcher
    // pointing at a missing file.
    engine::writeSettingsFile(settingsPath, engine::settingsFileLines(settings, services_.secrets));
    // The quotes keep a path with spaces together as one argument.
    services_.shortcuts.write(program_, "\"" + settingsName + "\"", launcher);
    ui_.showMessage("Success to create \"" + *chosen + "\"." + "\r" + "Create setting file \"" +
                    settingsName + "\" OK." + "\r" + "It will build a log file \"" +
                    platform::utf8Of(logPath) + "\" after running with this Shortcut File.");
    ui_.closeBuilder();
}

}  // namespace qm::shell
