// A settings file given on the command line: what the wizard shows after start-up, and
// what happens when the file cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/wizard_values.h"
#include "engine/settings/settings_file.h"
#include "platform/system_text.h"
#include "shell/wizard_fixture.h"
#include "support/system_reason.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// Binary mode keeps CR LF as it is on disk, so line ends are part of what is compared. A file that
// cannot be opened gives an empty text, not an error.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last line gets its line end too: {"a", "b"} becomes "a\r\nb\r\n".
std::string crlf(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// `text` (ASCII and Latin-1 only) as UTF-16 with a byte-order mark.
std::string utf16(const std::string& text, bool bigEndian) {
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    // Latin-1 codes are the same numbers in Unicode, so each character is one unit with a zero
    // high byte: 0xFC becomes FC 00 in little-endian and 00 FC in big-endian order.
    for (unsigned char c : text) {
        const char low = static_cast<char>(c);
        out += bigEndian ? std::string{'\0', low} : std::string{low, '\0'};
    }
    return out;
}

// Values that differ from the starting values and from storedValues() everywhere.
engine::ConversionSettings fileSettings() {
    engine::ConversionSettings s;
    s.mysql.accessMode = 1;
    s.mysql.database = "shop";
    s.mysql.port = "3307";
    s.mysql.user = "loader";
    // The equals sign inside the password checks that a line is cut only at its first one.
    s.mysql.password = "my=secret";
    s.mysql.host = "db.example";
    s.oracle.service = "ORCL";
    s.oracle.user = "scott";
    s.oracle.password = "tiger";
    s.existingTables = 2;
    s.mysql.charset = "latin1";
    s.definitionsOnly = true;
    s.skipIndexes = true;
    s.upperCase = false;
    s.allTables = false;
    s.tables = {"EMP", "DEPT"};
    return s;
}

// What the wizard must show for fileSettings(). Access mode 1 also enables the host box, the
// character set appears both as its place in the list (25) and as its text, and flags read "1" or
// "0".
WizardValues fileSettingsValues() {
    return {{"accessmode", "1"},
            {"edthost.enabled", "1"},
            {"edtdatabase", "shop"},
            {"edtport", "3307"},
            {"edtname", "loader"},
            {"edtpassword", "my=secret"},
            {"edthost", "db.example"},
            {"edtservice", "ORCL"},
            {"edtoracleusername", "scott"},
            {"edtoraclepassword", "tiger"},
            {"processtable", "2"},
            {"cbcharset", "25"},
            {"cbcharset.text", "latin1"},
            {"chktabledefi", "1"},
            {"chkskipindex", "1"},
            {"chkuppercase", "0"}};
}

// Gives each test a store whose values differ from those in the files, so that a box tells where
// its value came from: port 3399 is the store's, 3307 the file's. The tests write a settings file,
// start the form with its path as argument and look at the wizard, the messages and the timers.
class ApplyBatchSettingsTest : public WizardTest {
protected:
    // The store has to be filled before a test makes its form. Its passwords are sealed with the
    // same protector that WrittenFileIsReadBackIntoTheWizard uses to write its file.
    ApplyBatchSettingsTest() {
        // What the store gives before the file is read; the file must replace all of it.
        fakes.settings.set({{"accessmode", "0"},
                            {"mysqldatabase", "stored-db"},
                            {"mysqlu", "stored-user"},
                            {"mysqlp", fakes.secrets.protect("stored-pw")},
                            {"host", "stored-host"},
                            {"port", "3399"},
                            {"Character Set", "36"},
                            {"oracleh", "stored-service"},
                            {"oraclep", fakes.secrets.protect("stored-opw")},
                            {"oracleu", "stored-ouser"},
                            {"processtable", "1"},
                            {"tabledefonly", "0"},
                            {"nameuppercase", "1"},
                            {"skipindex", "0"},
                            {"verify", "0"}});
    }

    std::filesystem::path writeFile(const std::string& bytes) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the program reads the file. Opening it also empties the file, so the cases of a loop can
        // share one path.
        std::ofstream(settingsPath, std::ios::binary) << bytes;
        return settingsPath;
    }

    // Program start with the settings file as its argument; the timer is not fired.
    WizardValues startWith(const std::string& bytes) {
        writeFile(bytes);
        makeForm({settingsPath.string()}, false);
        form->start();
        return wizardValues(form->form());
    }

    const std::filesystem::path settingsPath = scratch.path() / "nightly run.qmset";
};

TEST_F(ApplyBatchSettingsTest, WrittenFileIsReadBackIntoTheWizard) {
    // A round trip: the engine's own writer makes the file, so writer and reader have to agree on
    // key names, sealed passwords and flags.
    const Lines lines = engine::settingsFileLines(fileSettings(), fakes.secrets);
    engine::writeSettingsFile(settingsPath, lines);
    makeForm({settingsPath.string()}, false);
    form->start();

    EXPECT_EQ(mismatches(wizardValues(form->form()), fileSettingsValues()), "");
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(form->nextTimerEnabled());
    // An assertion that ends the test, because the next line reads the first timer. One timer of a
    // second is waiting and the wizard is still on step 1: the run itself begins only when the
    // timer fires.
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 1000);
    EXPECT_EQ(form->step(), 1);
    EXPECT_EQ((*this)["sc"].items, Lines{"Start time:01/02/2024 10:20:30"});
    EXPECT_TRUE(connections.attempts.empty()) << "nothing connects before the timer";
}

TEST_F(ApplyBatchSettingsTest, FileFormsAndValuesReadAsTheRulesSay) {
    // A file that starts without error. Each case built on it changes a few keys and leaves the
    // needed accessmode and processtable in place.
    const Lines complete = {"accessmode=1",   "mysqldatabase=shop", "port=3307",
                            "mysqlu=loader",  "mysqlp=plain",       "host=db.example",
                            "oracleh=ORCL",   "oracleu=scott",      "oraclep=tiger",
                            "processtable=2", "character_set=utf8", "tabledefonly=1",
                            "skipindex=1",    "nameuppercase=1",    "alltables=1"};
    auto with = [&](Lines changed) {
        Lines out = complete;
        // The changed lines go in front because the first line of a key counts. With port=1111 and
        // port=2222 added, the file holds three port lines, the last being 3307, and 1111 must
        // win.
        out.insert(out.begin(), changed.begin(), changed.end());  // first line wins
        return crlf(out);
    };
    struct Case {
        const char* what;
        std::string bytes;
        WizardValues expected;
    };
    // Whole numbers out of range are brought to the nearest end and not refused: with choices 0 to
    // 2, a processtable of 5 becomes 2 and -3 becomes -1, which is no choice. A key the file lacks
    // empties its box and does not keep the stored value, as the last case shows: edtdatabase is
    // empty there, not "stored-db".
    const std::vector<Case> cases = {
        {"keys in another order and case",
         crlf({"NAMEUPPERCASE=0", "Port=1521", "ProcessTable=1", "oracleU=hr", "AccessMode=0",
               "MYSQLDATABASE=db", "Character_Set=utf8mb4"}),
         {{"chkuppercase", "0"},
          {"edtport", "1521"},
          {"processtable", "1"},
          {"edtoracleusername", "hr"},
          {"accessmode", "0"},
          {"edthost.enabled", "0"},
          {"edtdatabase", "db"},
          {"cbcharset", "37"}}},
        {"a key given twice: the first line counts",
         with({"port=1111", "port=2222"}),
         {{"edtport", "1111"}}},
        {"the value is everything after the first =",
         with({"mysqlp==a=b=", "oracleh=host=1521/x"}),
         {{"edtpassword", "=a=b="}, {"edtservice", "host=1521/x"}}},
        {"a plain password is used unchanged",
         with({"oraclep=not sealed"}),
         {{"edtoraclepassword", "not sealed"}}},
        {"a sealed password is opened", with({"mysqlp=mem:k:terces"}), {{"edtpassword", "secret"}}},
        {"values are not trimmed", with({"mysqlu= loader "}), {{"edtname", " loader "}}},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "accessmode=1\r\noracleu=Z\xC3\xBCrich\r\nprocesstable=0\r\n",
         {{"accessmode", "1"}, {"edtoracleusername", "Z\xC3\xBCrich"}, {"processtable", "0"}}},
        {"UTF-16 little-endian",
         utf16("accessmode=1\r\noracleu=Z\xFCrich\r\nprocesstable=0\r\n", false),
         {{"accessmode", "1"}, {"edtoracleusername", "Z\xC3\xBCrich"}, {"processtable", "0"}}},
        {"UTF-16 big-endian",
         utf16("accessmode=1\r\noracleu=Z\xFCrich\r\nprocesstable=0\r\n", true),
         {{"accessmode", "1"}, {"edtoracleusername", "Z\xC3\xBCrich"}, {"processtable", "0"}}},
        {"no mark and not UTF-8: the ANSI code page",
         "accessmode=1\r\noracleu=Z\xFCrich\r\nprocesstable=0\r\n",
         {{"edtoracleusername", "Z\xC3\xBCrich"}}},
        {"lone CR and lone LF end lines too",
         "accessmode=1\rport=5\nprocesstable=1",
         {{"accessmode", "1"}, {"edtport", "5"}, {"processtable", "1"}}},
        {"processtable above the last is Skip", with({"processtable=5"}), {{"processtable", "2"}}},
        {"processtable below 0 is none", with({"processtable=-3"}), {{"processtable", "-1"}}},
        {"accessmode above the last is remote",
         with({"accessmode=7"}),
         {{"accessmode", "1"}, {"edthost.enabled", "1"}}},
        {"accessmode below 0 is none, which counts as remote",
         with({"accessmode=-1"}),
         {{"accessmode", "-1"}, {"edthost.enabled", "1"}}},
        {"flags are set only by exactly 1",
         with({"tabledefonly=true", "skipindex= 1", "nameuppercase=1 "}),
         {{"chktabledefi", "0"}, {"chkskipindex", "0"}, {"chkuppercase", "0"}}},
        {"character set Default",
         with({"character_set=Default"}),
         {{"cbcharset", "0"}, {"cbcharset.text", "Default"}}},
        {"a character set that is not in the list is shown, chosen is none",
         with({"character_set=klingon"}),
         {{"cbcharset", "-1"}, {"cbcharset.text", "klingon"}}},
        {"only alltables and the two indexes",
         crlf({"alltables=1", "accessmode=0", "processtable=0"}),
         {{"accessmode", "0"},
          {"processtable", "0"},
          {"edtdatabase", ""},
          {"edtport", ""},
          {"edtname", ""},
          {"edtpassword", ""},
          {"edthost", ""},
          {"edtservice", ""},
          {"edtoracleusername", ""},
          {"edtoraclepassword", ""},
          {"cbcharset", "-1"},
          {"cbcharset.text", ""},
          {"chktabledefi", "0"},
          {"chkskipindex", "0"},
          {"chkuppercase", "0"}}},
    };
    for (const Case& c : cases) {
        // The list of errors outlives a case, so it is emptied to judge each one alone.
        ui.errors.clear();
        // Only the keys named in `expected` are compared; a case lists just those its rule
        // touches.
        EXPECT_EQ(mismatches(startWith(c.bytes), c.expected), "") << c.what;
        EXPECT_TRUE(ui.errors.empty()) << c.what << ": " << ::testing::PrintToString(ui.errors);
        EXPECT_TRUE(form->nextTimerEnabled()) << c.what;
    }
}

// Keys are applied in a fixed order, whatever their order in the file: accessmode first, then the
// connection values and character set, then processtable, then the flags. A bad index ends this at
// once, without undoing what was applied before it.
TEST_F(ApplyBatchSettingsTest, AnIndexThatIsNoWholeNumberStopsTheStart) {
    struct Case {
        const char* what;
        Lines lines;
        std::string error;
        WizardValues expected;  // applied before the bad key, or still the stored value after it
    };
    // In the second case mysqldatabase stands first in the file, yet the box keeps "stored-db",
    // since the missing accessmode is read as an empty text and fails before it. With
    // processtable=1.5 the database and character set are already the file's and the port is
    // already emptied, while both flags keep their stored values.
    const std::vector<Case> cases = {
        {"accessmode not a number",
         {"accessmode=x", "mysqldatabase=shop", "processtable=0", "tabledefonly=1"},
         "'x' is not a valid integer value.",
         {{"accessmode", "0"}, {"edtdatabase", "stored-db"}, {"chktabledefi", "0"}}},
        {"accessmode missing",
         {"mysqldatabase=shop", "processtable=0"},
         "'' is not a valid integer value.",
         {{"edtdatabase", "stored-db"}, {"processtable", "1"}}},
        {"processtable with a fraction",
         {"accessmode=1", "mysqldatabase=shop", "character_set=latin1", "processtable=1.5",
          "skipindex=1", "nameuppercase=0"},
         "'1.5' is not a valid integer value.",
         {{"accessmode", "1"},
          {"edtdatabase", "shop"},
          {"edtport", ""},
          {"cbcharset", "25"},
          {"processtable", "1"},
          {"chkskipindex", "0"},
          {"chkuppercase", "1"}}},
        {"processtable with a blank",
         {"accessmode=0", "processtable= 2"},
         "' 2' is not a valid integer value.",
         {{"processtable", "1"}}},
    };
    for (const Case& c : cases) {
        ui.errors.clear();
        EXPECT_EQ(mismatches(startWith(crlf(c.lines)), c.expected), "") << c.what;
        EXPECT_EQ(ui.errors, Lines{c.error}) << c.what;
        // With no timer started the run cannot begin by itself, but the program stays open on its
        // first page.
        EXPECT_FALSE(form->nextTimerEnabled()) << c.what;
        EXPECT_TRUE(ui.timers.empty()) << c.what;
        EXPECT_EQ(form->step(), 1) << c.what;
        EXPECT_EQ((*this)["pg"].activePage, 0) << c.what;
        EXPECT_FALSE(form->terminateRequested()) << c.what;
        // The log file says why the run did not start.
        const std::string when = fakes.clock.nowText();
        // The log leaves out the full stop that the message box shows, so "value." ends as "value"
        // there.
        const std::string message = c.error.substr(0, c.error.size() - 1);  // no full stop
        // The log lies beside the settings file, with .log in place of its extension. The whole
        // file is compared, so a log must replace that of the case before and not be added to it.
        // Both times are equal because the fake clock stands still.
        EXPECT_EQ(fileBytes(scratch.path() / "nightly run.log"),
                  "Start time:" + when + "\r\n" + message + "\r\nThe end time:" + when + "\r\n")
            << c.what;
        // Should the check above fail, a leftover timer must not fail the next case too.
        ui.timers.clear();
    }
}

TEST_F(ApplyBatchSettingsTest, APasswordThatCannotBeDecryptedIsNamedBeforeConnecting) {
    struct Case {
        const char* what;
        std::string key;        // the password sealed under another user's key
        std::string box;        // where it lands
        // The Oracle password is checked on leaving step 2, before anything connects. The MySQL
        // one is checked at step 3, when one connection has already been tried.
        int stopsAt;            // the step the chain stops at
        size_t attempts;        // connections tried before it stops
        db::DriverKind server;  // the connection the typed password goes to
        std::string message;
    };
    const std::string why =
        " password in the settings file could not be decrypted for this user (it was "
        "protected by another account or on another machine, or this account's password key "
        "is missing or unusable). Enter the password and save the settings file again.";
    const std::vector<Case> cases = {
        {"Oracle", "oraclep", "edtoraclepassword", 2, 0, db::DriverKind::Oracle,
         "The Oracle" + why},
        {"MySQL", "mysqlp", "edtpassword", 3, 1, db::DriverKind::MySQL, "The MySQL" + why},
    };
    // A protector with another key plays the other account: the form cannot open what it seals.
    platform::MemorySecretProtector otherUser("other");
    for (const Case& c : cases) {
        ui.errors.clear();
        connections.attempts.clear();
        const Lines lines = {"accessmode=0", "processtable=0", "mysqldatabase=shop",
                             "oracleh=" + source.service(),
                             // an empty password sealed elsewhere is no password either
                             c.key + "=" + otherUser.protect(""), "alltables=1"};
        startWith(crlf(lines));
        // The box stays empty and does not show the sealed text. Reading the file gives no message
        // yet; that comes when the step needs the password.
        EXPECT_EQ((*this)[c.box.c_str()].text, "") << c.what;
        // Runs the waiting timer at once, which takes the wizard through its steps until one
        // refuses.
        ui.fireTimers();
        EXPECT_EQ(ui.errors, Lines{c.message}) << c.what;
        EXPECT_EQ(form->step(), c.stopsAt) << c.what;
        EXPECT_EQ(connections.attempts.size(), c.attempts) << c.what;
        EXPECT_EQ(form->form().focusRequest(), c.box) << c.what;

        // Next again with the box still empty: still refused, still no connection.
        form->click("btnext");
        // One more message and the same number of attempts: the empty box is refused again and not
        // tried as an empty password.
        EXPECT_EQ(ui.errors.size(), 2u) << c.what;
        EXPECT_EQ(connections.attempts.size(), c.attempts) << c.what;

        // A typed password is used.
        (*this)[c.box.c_str()].text = "typed";
        connections.failWith[c.server] = "Access denied";  // ends the chain here
        form->click("btnext");
        // Must hold before the last attempt is looked at, since back() on an empty list is
        // undefined.
        ASSERT_EQ(connections.attempts.size(), c.attempts + 1) << c.what;
        const auto& params = connections.attempts.back().params;
        EXPECT_NE(std::find(params.begin(), params.end(), "Password=typed"), params.end())
            << c.what;
        // The MySQL case needs its first connection to succeed, so the failure set for the Oracle
        // case must not stay.
        connections.failWith.clear();
    }
}

TEST_F(ApplyBatchSettingsTest, AFileItsOwnLogWouldOverwriteEndsTheProgramUntouched) {
    // The log takes the settings file's name with the extension .log, so for this name both would
    // be the same file.
    const std::filesystem::path path = scratch.path() / "nightly.log";
    const std::string bytes = crlf({"accessmode=1", "processtable=0", "mysqldatabase=shop"});
    std::ofstream(path, std::ios::binary) << bytes;
    makeForm({path.string()}, false);
    form->start();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(
        ui.errors[0].starts_with("The settings file \"" + path.string() + "\" cannot be run"))
        << ui.errors[0];
    // Unlike a bad index, which leaves the wizard open, this ends the program.
    EXPECT_TRUE(form->terminateRequested());
    EXPECT_TRUE(ui.timers.empty());
    EXPECT_EQ((*this)["edtdatabase"].text, "stored-db") << "nothing of the file is applied";
    // Byte for byte the same: the refusal has to come before the log is opened for writing.
    EXPECT_EQ(fileBytes(path), bytes);
}

TEST_F(ApplyBatchSettingsTest, AFileThatCannotBeOpenedEndsTheProgramWithALog) {
    // Two dots in the name show that only the last extension is replaced: x.y.qmset logs to
    // x.y.log.
    const std::filesystem::path missing = scratch.path() / "gone" / "x.y.qmset";
    // The folder exists and only the file is missing, so the log can still be written beside it.
    std::filesystem::create_directories(missing.parent_path());
    const auto storedBefore = fakes.settings.values();
    makeForm({missing.string(), "ignored second argument"}, false);
    form->start();

    // The same two lines are expected on screen and in the log. The reason comes from a helper
    // because its wording is the system's.
    const Lines expectedLog = {"Start time:01/02/2024 10:20:30",
                               "Cannot open file \"" + platform::utf8Of(missing) + "\". " +
                                   test::reasonFor(test::Failure::NoSuchFile)};
    EXPECT_EQ((*this)["sc"].items, expectedLog);
    EXPECT_EQ(fileBytes(missing.parent_path() / "x.y.log"), crlf(expectedLog));
    EXPECT_TRUE(form->terminateRequested());
    EXPECT_FALSE(form->nextTimerEnabled());
    EXPECT_TRUE(ui.timers.empty());
    // The failure is told in the log alone, with no message box that would wait for an answer.
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(connections.attempts.empty());
    // Nothing of the file was applied: the end writes back what the store gave (its
    // parallel jobs, which it did not hold yet, as one job).
    EXPECT_EQ((*this)["edtdatabase"].text, "stored-db");
    // Shutting down saves the wizard's values to the store, so anything taken from the failed file
    // would show up in the comparison below.
    form->shutDown();
    auto expected = *storedBefore;
    expected["jobs"] = "1";
    expected["constraints"] = "0";  // the store did not hold it either
    EXPECT_EQ(*fakes.settings.values(), expected);
}

}  // namespace
}  // namespace qm::test
