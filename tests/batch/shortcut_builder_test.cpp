// The shortcut builder: filled from the wizard, its table choice, and the settings file
// and launcher that "Create Shortcut File" writes.
#include "shell/shortcut_builder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/settings_file.h"
#include "platform/system_text.h"
#include "shell/wizard_fixture.h"
#include "support/system_reason.h"

#ifndef _WIN32
#include "platform/desktop_shortcut.h"
#include "support/desktop_entry_reader.h"
#endif

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// The lines of a message are parted by a single CR, and the tests compare the text character for
// character.
const char* const kReselectMessage =
    "This form will be closed.\rAfter you finish your choice,please click the button "
    "\"Create Shortcut File\" to return to this form.";

// Fills a wizard with known values and holds a builder over the fake services. A test usually goes
// through create(), then looks at what `ui` recorded, which launcher calls the fake writer
// received and what settings file is in the scratch folder. The boxes hold different texts, so a
// value taken from the wrong one shows up in expectedFile().
class ShortcutBuilderTest : public WizardTest {
protected:
    ShortcutBuilderTest() {
        // The controls filled below belong to this form, so it has to exist first.
        makeForm();
        shell::Form& w = form->form();
        // Index 0 is local access: the builder shows "localhost" for it, while the settings file
        // still gets the text of the host box.
        w.setItemIndex("accessmode", 0);
        w["edthost"].text = "db.example";
        w["edtport"].text = "3307";
        // The expected database is "shop" from edtdatabase2, so this text must not turn up in the
        // builder or in the file.
        w["edtdatabase"].text = "typed-but-not-connected";
        w["edtdatabase2"].text = "shop";
        w["edtname"].text = "loader";
        w["edtpassword"].text = "my=secret";
        w["edtservice"].text = "ORCL";
        w["edtoracleusername"].text = "scott";
        w["edtoraclepassword"].text = "tiger";
        w.setItemIndex("processtable", 1);
        w.setComboText("cbcharset", "utf8");
        w["chktabledefi"].checked = true;
        w["chkskipindex"].checked = false;
        w["chkuppercase"].checked = true;
        for (const char* t : {"EMP", "DEPT", "JOBS"})
            shell::list::add(w["selecttables"], t);
    }

    // Returns a reference, so tests can change a control of the builder as well as read it.
    shell::Control& b(const char* name) { return builder[name]; }

    // Opens the builder, chooses `rgIndex`, and presses its "Create Shortcut File" with the
    // save dialog answering `chosen`.
    void create(std::optional<std::string> chosen, int rgIndex = 1) {
        builder.openFrom(*form);
        builder.form().setItemIndex("rgselecttable", rgIndex);
        // The answer has to be queued before the click, because the click is what asks for it. No
        // value stands for a cancelled dialog.
        ui.saveDialogAnswers.push_back(std::move(chosen));
        builder.click("Button1");
    }

    // The lines of the settings file written for the fixture's wizard, with the passwords
    // as the fake protector seals them.
    Lines expectedFile(const std::string& alltables, const Lines& tables = {}) {
        // Tests replace single lines by index, 5 for the host and 12 for skipindex, so the order
        // matters beyond the comparison. The values of verify, jobs and constraints are not set by
        // the constructor: they are what an untouched wizard gives.
        Lines lines = {"accessmode=0",
                       "mysqldatabase=shop",
                       "port=3307",
                       "mysqlu=loader",
                       "mysqlp=" + fakes.secrets.protect("my=secret"),
                       "host=db.example",
                       "oracleh=ORCL",
                       "oracleu=scott",
                       "oraclep=" + fakes.secrets.protect("tiger"),
                       "processtable=1",
                       "character_set=utf8",
                       "tabledefonly=1",
                       "skipindex=0",
                       "nameuppercase=1",
                       "verify=0",
                       "jobs=1",
                       "alltables=" + alltables,
                       "constraints=1"};
        // Table keys count from 1, so the first name becomes "tables1".
        for (size_t i = 0; i < tables.size(); ++i)
            lines.push_back("tables" + std::to_string(i + 1) + "=" + tables[i]);
        return lines;
    }

    // Reads with the engine's own loader, so a file that was not written ends the test with its
    // error.
    Lines fileLines(const std::filesystem::path& path) {
        return engine::loadSettingsFile(path).lines();
    }

    // Must stay declared before `builder`: members are initialised in the order of declaration,
    // and the builder is constructed from this path. The blank in it puts the quoting of the
    // program's path to the test.
    const std::filesystem::path program = "/opt/Quill mere/bin/quillmere";
    shell::ShortcutBuilder builder{ui, fakes.services, program};
};

TEST_F(ShortcutBuilderTest, IsFilledFromTheWizard) {
    builder.openFrom(*form);
    EXPECT_EQ(ui.builderShown, 1);
    // The address is "localhost" although the wizard's host box says db.example, because access is
    // local. "Merge" is the wording for index 1 of processtable.
    const std::vector<std::pair<const char*, std::string>> boxes = {
        {"edtmysqlip", "localhost"},       {"edtmysqlport", "3307"},
        {"edtmysqldatabase", "shop"},      {"edtmysqlusername", "loader"},
        {"edtmysqlpassword", "my=secret"}, {"edtoracleservice", "ORCL"},
        {"edtoracleusername", "scott"},    {"edtoraclepassword", "tiger"},
        {"edtoracleexits", "Merge"},       {"edtcharset", "utf8"}};
    for (const auto& [name, text] : boxes) {
        EXPECT_EQ(b(name).text, text) << name;
        // The connection values can only be looked at here. Changing them is left to the wizard.
        EXPECT_TRUE(b(name).readOnly) << name;
    }
    EXPECT_TRUE(b("edtmysqlpassword").password);
    EXPECT_TRUE(b("edtoraclepassword").password);
    EXPECT_TRUE(b("chktabledefi").checked);
    EXPECT_FALSE(b("chkskipindex").checked);
    EXPECT_TRUE(b("chkuppercase").checked);
    EXPECT_EQ(b("mysqltableselect").items, (Lines{"EMP", "DEPT", "JOBS"}));
    // First showing: "All database tables", so the list and its button are hidden.
    EXPECT_EQ(b("rgselecttable").itemIndex, 1);
    EXPECT_FALSE(b("mysqltableselect").visible);
    EXPECT_FALSE(b("bttableselect").visible);
}

// Only access mode 0 shows "localhost". Mode 1 and no choice at all (-1) show the host box. The
// table modes 0 and 2 read "Overwrite" and "Skip", and no choice leaves the box empty.
TEST_F(ShortcutBuilderTest, AddressAndModeFollowTheWizardsChoices) {
    struct Case {
        int accessmode;
        int processtable;
        const char* address;
        const char* mode;
    };
    for (const Case& c : {Case{1, 0, "db.example", "Overwrite"}, Case{-1, 2, "db.example", "Skip"},
                          Case{0, -1, "localhost", ""}}) {
        form->form().setItemIndex("accessmode", c.accessmode);
        form->form().setItemIndex("processtable", c.processtable);
        builder.openFrom(*form);
        EXPECT_EQ(b("edtmysqlip").text, c.address) << c.accessmode;
        EXPECT_EQ(b("edtoracleexits").text, c.mode) << c.processtable;
    }
}

// The same builder is opened twice. Only the choice between all and selected tables outlasts the
// second opening, while the list, the boxes and the check boxes are taken from the wizard again.
TEST_F(ShortcutBuilderTest, TableChoiceIsKeptBetweenShowingsAndTheRestRefilled) {
    builder.openFrom(*form);
    builder.form().setItemIndex("rgselecttable", 0);
    EXPECT_TRUE(b("mysqltableselect").visible);
    EXPECT_TRUE(b("bttableselect").visible);
    // A change made only in the builder, which the next opening has to undo.
    b("chkuppercase").checked = false;

    shell::list::clear(form->form()["selecttables"]);
    shell::list::add(form->form()["selecttables"], "LOCATIONS");
    form->form()["edtport"].text = "3310";
    builder.openFrom(*form);
    EXPECT_EQ(b("rgselecttable").itemIndex, 0);
    EXPECT_TRUE(b("mysqltableselect").visible);
    EXPECT_TRUE(b("bttableselect").visible);
    EXPECT_EQ(b("mysqltableselect").items, Lines{"LOCATIONS"});
    EXPECT_EQ(b("edtmysqlport").text, "3310");
    EXPECT_TRUE(b("chkuppercase").checked) << "the check boxes show the wizard's state again";

    // Changing the choice shows or hides the list and its button at once, without opening the
    // builder again.
    builder.form().setItemIndex("rgselecttable", 1);
    EXPECT_FALSE(b("mysqltableselect").visible);
    EXPECT_FALSE(b("bttableselect").visible);
}

// The button changes no tables itself. It explains the way back and closes the builder, so that
// the choice can be made in the wizard.
TEST_F(ShortcutBuilderTest, ReselectTablesTellsWhatToDoAndCloses) {
    builder.openFrom(*form);
    builder.click("bttableselect");
    EXPECT_EQ(ui.messages, Lines{kReselectMessage});
    EXPECT_EQ(ui.builderClosed, 1);
}

TEST_F(ShortcutBuilderTest, SelectedTablesAreWrittenInListOrder) {
    const auto chosen = scratch.path() / "nightly.desktop";
    create(chosen.string(), 0);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    // The dialog was answered with nightly.desktop, and the settings go beside it as
    // nightly.qmset.
    EXPECT_EQ(fileLines(scratch.path() / "nightly.qmset"),
              expectedFile("0", {"EMP", "DEPT", "JOBS"}));
#ifdef _WIN32
    EXPECT_EQ(ui.saveDialogFilters, Lines{"lnk (*.lnk)"});
#else
    EXPECT_EQ(ui.saveDialogFilters, Lines{"Launchers (*.desktop)"});
#endif
}

// The cases tell the builder's own controls, which are the table choice, the table list and the
// check boxes, from the wizard's host box, which is read when the button is pressed and not when
// the builder was opened.
TEST_F(ShortcutBuilderTest, WhatTheFileTakesFromWhere) {
    struct Case {
        const char* what;
        int rgIndex;
        std::function<void()> change;  // after the builder was filled
        Lines expected;
    };
    // The expected lines are worked out while this list is built, before any case runs. The
    // lambdas that edit a line are therefore called on the spot, while each `change` waits for the
    // loop.
    const std::vector<Case> cases = {
        {"all tables: no table lines even with tables selected", 1, [] {}, expectedFile("1")},
        {"selected tables with an empty list", 0,
         [this] { shell::list::clear(b("mysqltableselect")); }, expectedFile("0")},
        {"a check box changed in the builder", 1, [this] { b("chkskipindex").checked = true; },
         [this] {
             Lines l = expectedFile("1");
             l[12] = "skipindex=1";
             return l;
         }()},
        {"host is the wizard's host box, also with local access", 1,
         [this] { form->form()["edthost"].text = "other.example"; },
         [this] {
             Lines l = expectedFile("1");
             l[5] = "host=other.example";
             return l;
         }()},
    };
    for (const Case& c : cases) {
        // Opening again refills the list and the check boxes, which undoes the second and third
        // cases. The host change is made in the wizard itself and would stay, so that case comes
        // last.
        builder.openFrom(*form);
        builder.form().setItemIndex("rgselecttable", c.rgIndex);
        c.change();
        // Each case writes the same file name, so a later run has to replace the settings of the
        // one before.
        const auto chosen = scratch.path() / "run.desktop";
        ui.saveDialogAnswers.push_back(chosen.string());
        builder.click("Button1");
        EXPECT_TRUE(ui.errors.empty()) << c.what;
        EXPECT_EQ(fileLines(scratch.path() / "run.qmset"), c.expected) << c.what;
    }
    EXPECT_FALSE(form->form()["chkskipindex"].checked) << "the wizard's check box is its own";
}

TEST_F(ShortcutBuilderTest, WritesTheLauncherAndSaysWhereEverythingIs) {
    const std::string chosen = (scratch.path() / "my nightly run.desktop").string();
    const std::string settings = (scratch.path() / "my nightly run.qmset").string();
    const std::string log = (scratch.path() / "my nightly run.log").string();
    create(chosen);
    ASSERT_EQ(fakes.shortcuts.calls().size(), 1u);
    const auto& call = fakes.shortcuts.calls()[0];
    EXPECT_EQ(call.program, program);
    // The settings path has blanks in it, so it is passed in quotes to arrive as one argument.
    EXPECT_EQ(call.arguments, "\"" + settings + "\"");
    EXPECT_EQ(call.shortcutFile, chosen);
    // One message names all three files, its parts separated by CR. The log is only announced,
    // since nothing has run yet.
    EXPECT_EQ(ui.messages, Lines{"Success to create \"" + chosen + "\".\rCreate setting file \"" +
                                 settings + "\" OK.\rIt will build a log file \"" + log +
                                 "\" after running with this Shortcut File."});
    EXPECT_EQ(ui.builderClosed, 1);
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_FALSE(std::filesystem::exists(log)) << "the log comes with the run";
}

// Only the last extension is replaced: "x.y.desktop" gives "x.y.qmset" and "x.y.log". A name
// without an extension gains one, and .lnk is treated the same way on Linux.
TEST_F(ShortcutBuilderTest, SettingsAndLogNamesComeFromTheLaunchersName) {
    struct Case {
        const char* chosen;
        const char* settings;
        const char* log;
    };
    const Case cases[] = {
        {"x.y.desktop", "x.y.qmset", "x.y.log"},
        {"nightly", "nightly.qmset", "nightly.log"},
        {"run.lnk", "run.qmset", "run.log"},
    };
    for (const Case& c : cases) {
        // create() adds a message each time, so without clearing, the count of one below would
        // fail in the second round.
        ui.messages.clear();
        create((scratch.path() / c.chosen).string());
        EXPECT_TRUE(std::filesystem::exists(scratch.path() / c.settings)) << c.chosen;
        ASSERT_EQ(ui.messages.size(), 1u) << c.chosen;
        EXPECT_NE(ui.messages[0].find("\"" + (scratch.path() / c.log).string() + "\""),
                  std::string::npos)
            << ui.messages[0];
        // The fake keeps the calls of all rounds, and the last one belongs to this case.
        EXPECT_EQ(fakes.shortcuts.calls().back().arguments,
                  "\"" + (scratch.path() / c.settings).string() + "\"");
    }
}

#ifndef _WIN32
// Gives the launcher exactly as written, for the parser and for the message when parsing fails.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The launcher of a Linux desktop (Windows' .lnk files are tested with the other Windows
// services).
TEST_F(ShortcutBuilderTest, TheRealLauncherStartsTheProgramWithTheSettingsFile) {
    platform::DesktopShortcutWriter writer;
    // The members are filled by position, so the real writer has to stand in the place of the
    // shortcut service. All the others remain the fixture's fakes.
    platform::Services services{fakes.settings, fakes.secrets, fakes.clipboard, fakes.opener,
                                writer,         fakes.clock,   fakes.folders};
    shell::ShortcutBuilder real(ui, services, program);
    // Blanks, "&", "$" and, in the file name, "%" all need care in an Exec line: a desktop entry
    // uses "%" for field codes, so a plain one has to be doubled.
    const auto folder = scratch.path() / "with blanks & $igns";
    std::filesystem::create_directories(folder);
    real.openFrom(*form);
    ui.saveDialogAnswers.push_back((folder / "100% nightly.desktop").string());
    real.click("Button1");
    ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();

    const auto launcher = folder / "100% nightly.desktop";
    const std::optional<DesktopEntry> entry = parseDesktopEntry(fileBytes(launcher));
    ASSERT_TRUE(entry.has_value()) << fileBytes(launcher);
    EXPECT_EQ(entry->string("Type"), "Application");
    // The launcher's working folder is the program's own folder, not the one that holds the
    // settings.
    EXPECT_EQ(entry->string("Path"), program.parent_path().string());
    const auto args = entry->execArguments();
    ASSERT_TRUE(args.has_value()) << entry->keys.at("Exec");
    // The arguments have to come out of the Exec line as exactly two, with blanks, "$" and "%"
    // restored.
    EXPECT_EQ(*args, (Lines{program.string(), (folder / "100% nightly.qmset").string()}));
    struct stat st {};
    ASSERT_EQ(::stat(launcher.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "desktops run only executable launchers";
    EXPECT_EQ(fileLines(folder / "100% nightly.qmset"), expectedFile("1"));
}
#endif

TEST_F(ShortcutBuilderTest, NothingIsWrittenWhenTheDialogIsCancelled) {
    create(std::nullopt);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path())) {
        // The fixture's own source file is already in the scratch folder, so it is the one file
        // allowed here.
        EXPECT_TRUE(entry.is_directory() || entry.path() == source.file()) << entry.path();
    }
    EXPECT_TRUE(fakes.shortcuts.calls().empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
    // Cancelling the dialog leaves the builder open, so another name can be chosen.
    EXPECT_EQ(ui.builderClosed, 0);
}

// The settings file is written before the launcher, so a failure there stops everything before a
// launcher could point to a file that does not exist.
TEST_F(ShortcutBuilderTest, ASettingsFileThatCannotBeWrittenMakesNoLauncher) {
    const auto chosen = scratch.path() / "no such folder" / "run.desktop";
    create(chosen.string());
    ASSERT_EQ(ui.errors.size(), 1u);
    // One full stop at the end, also after a system's reason that ends with one.
    std::string reason = reasonFor(Failure::NoSuchFolder);
    // Some systems end their reason with a full stop and some do not. The expected text adds one
    // only where it is missing.
    if (!reason.ends_with('.'))
        reason += '.';
    // The error names the .qmset path, although the user chose the .desktop one, because that is
    // the file that failed.
    EXPECT_EQ(ui.errors[0], "Cannot create file \"" +
                                platform::utf8Of(scratch.path() / "no such folder" / "run.qmset") +
                                "\". " + reason);
    EXPECT_TRUE(fakes.shortcuts.calls().empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.builderClosed, 0);
}

TEST_F(ShortcutBuilderTest, ALauncherThatCannotBeWrittenIsReportedAfterTheSettingsFile) {
    // The fake's text has no full stop at the end, and the message expected below has exactly one.
    fakes.shortcuts.failWith("Cannot create file \"run.desktop\". Permission denied");
    create((scratch.path() / "run.desktop").string());
    EXPECT_EQ(ui.errors, Lines{"Cannot create file \"run.desktop\". Permission denied."});
    // The settings file was written before the launcher failed, and it stays there complete. The
    // builder stays open too, so the button can be pressed again.
    EXPECT_EQ(fileLines(scratch.path() / "run.qmset"), expectedFile("1"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.builderClosed, 0);
}

// For "run.qmset" the launcher and the settings file would be one file, and for "run.log" the
// first run's log would replace the launcher. Both are refused before anything is written, so
// run.qmset is missing in the second case too.
TEST_F(ShortcutBuilderTest, ALauncherNamedLikeItsSettingsFileOrLogIsRefused) {
    for (const char* name : {"run.qmset", "run.log"}) {
        ui.errors.clear();
        const auto chosen = scratch.path() / name;
        create(chosen.string());
        EXPECT_EQ(ui.errors.size(), 1u) << name;
        EXPECT_FALSE(std::filesystem::exists(chosen)) << name;
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / "run.qmset")) << name;
        EXPECT_TRUE(fakes.shortcuts.calls().empty()) << name;
        EXPECT_TRUE(ui.messages.empty()) << name;
        EXPECT_EQ(ui.builderClosed, 0) << name;
    }
}

// Table options read from a settings file stay with the wizard: its saved settings keep
// them, a wizard started later has them again, and the shortcut builder writes them back
// as they were written, hostile names and all.
TEST_F(ShortcutBuilderTest, TableOptionsSurviveTheSavedSettingsAndTheBuilderUnchanged) {
    // Listed in the order expected back: by kind, then by number. The numbers are kept as given,
    // so leave_out3 stays 3 although there is no 1 or 2. The quotes, backticks and "=" inside the
    // values must pass through every step unchanged.
    const Lines options = {
        "filter1=\"we\"\"ird`t\" where \"a'b\" = 'x=y' and ID in (1, 2)",
        "leave_out3=EMP.NOTE",
        "rename1=\"we\"\"ird`t\" -> \"new `t` 'q'\"",
        "rename2=EMP.NAME -> FULL_NAME",
        "column_type1=EMP.SAL -> decimal(20,4)",
        "type_rule1=NUMBER -> decimal(38,10)",
    };
    const std::filesystem::path file = scratch.path() / "with options.qmset";
    Lines lines = engine::settingsFileLines(engine::ConversionSettings{}, fakes.secrets);
    // The file gets the options out of order, rename2 first and column_type1 last, so the sorted
    // result cannot come from simply keeping the order of the file.
    lines.insert(lines.end(),
                 {options[3], options[0], options[5], options[1], options[2], options[4]});
    engine::writeSettingsFile(file, lines);

    makeForm({file.string()}, false);
    form->start();
    // Stops the test here if the options were not read from the file, since everything after this
    // depends on them.
    ASSERT_EQ(form->copyOptions().size(), options.size());
    // Shutting down comes before looking at the store, which by then has to hold the options.
    form->shutDown();
    // The store holds each under its own key, and a later start reads them all back.
    EXPECT_EQ(fakes.settings.values()->at("rename2"), "EMP.NAME -> FULL_NAME");
    // This wizard is given no settings file, so whatever options it has can only come from the
    // store.
    makeForm();
    // A reference into the current form, good only while that form lives. The lines are copied out
    // of it for the comparisons below.
    const std::vector<engine::OptionLine>& kept = form->copyOptions();
    Lines keptLines;
    for (const engine::OptionLine& o : kept)
        keptLines.push_back(o.key + "=" + o.value);
    EXPECT_EQ(keptLines, options) << "in the order of their kinds and numbers";

    // create() opens the builder from whatever `form` is now, so this writes the second wizard's
    // options.
    create((scratch.path() / "again.desktop").string());
    const Lines written = fileLines(scratch.path() / "again.qmset");
    // The next line steps back from the end by the number of options, which is valid only if the
    // file has at least that many lines.
    ASSERT_GE(written.size(), options.size());
    // The options come last in the file, after the fixed lines, in the same order and with the
    // same text as the wizard keeps them.
    EXPECT_EQ(Lines(written.end() - static_cast<long>(options.size()), written.end()), keptLines);
}

}  // namespace
}  // namespace qm::test
