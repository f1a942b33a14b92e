// The settings remembered between starts: what a start shows for what the store holds,
// what an end writes, and that passwords never reach a file in clear.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "batch/wizard_values.h"
#include "platform/error.h"
#ifndef _WIN32
#include "platform/linux_services.h"
#endif
#include "support/scoped_env.h"
#include "wizard_fixture.h"

namespace qm::test {
namespace {

using Stored = std::map<std::string, std::string>;

// A complete store as an earlier end would have left it, with no value at its default.
Stored fullStore() {
    // Stored passwords have the fake protector's form, mem:k: and the password reversed, so tset
    // stands for test and regit for tiger. The map has 14 of the 17 values an end writes; verify,
    // jobs and constraints are absent.
    return {{"accessmode", "1"},      {"mysqldatabase", "shop"}, {"mysqlu", "loader"},
            {"mysqlp", "mem:k:tset"}, {"host", "db.example"},    {"port", "3307"},
            {"Character Set", "36"},  {"oracleh", "ORCL"},       {"oraclep", "mem:k:regit"},
            {"oracleu", "scott"},     {"processtable", "1"},     {"tabledefonly", "1"},
            {"nameuppercase", "0"},   {"skipindex", "1"}};
}

// What a start shows for fullStore().
WizardValues fullStoreValues() {
    // The keys are control names, not store names: oracleh is shown in edtservice, mysqlu in
    // edtname. The .enabled and .text entries follow from a stored number: accessmode 1 turns the
    // host box on, and character set 36 shows utf8.
    return {{"accessmode", "1"},
            {"edtdatabase", "shop"},
            {"edtname", "loader"},
            {"edtpassword", "test"},
            {"edthost", "db.example"},
            {"edthost.enabled", "1"},
            {"edtport", "3307"},
            {"cbcharset", "36"},
            {"cbcharset.text", "utf8"},
            {"edtservice", "ORCL"},
            {"edtoraclepassword", "tiger"},
            {"edtoracleusername", "scott"},
            {"processtable", "1"},
            {"chktabledefi", "1"},
            {"chkuppercase", "0"},
            {"chkskipindex", "1"}};
}

// Each start() puts a new form in place of the old one while the fake store lives on, so start,
// shutDown, start acts as two runs of the program.
class SavedSettingsTest : public WizardTest {
protected:
    // A start of the program: the window is built and start reads the store.
    WizardValues start() {
        makeForm({}, false);
        form->start();
        return wizardValues(form->form());
    }
};

TEST_F(SavedSettingsTest, FirstStartShowsTheStartingValues) {
    // No store at all is not the same as a store with values missing: here the port is 3306 and
    // uppercase is on, whereas a missing port or nameuppercase in an existing store gives an empty
    // box and an unchecked one.
    fakes.settings.setAbsent();
    const WizardValues shown = start();
    // mismatches compares just the entries named on the right and returns an empty text if they
    // agree.
    EXPECT_EQ(mismatches(shown, {{"accessmode", "0"},
                                 {"edthost.enabled", "0"},
                                 {"edtport", "3306"},
                                 {"cbcharset", "0"},
                                 {"cbcharset.text", "Default"},
                                 {"processtable", "0"},
                                 {"chkuppercase", "1"},
                                 {"chktabledefi", "0"},
                                 {"chkskipindex", "0"},
                                 {"edtdatabase", ""},
                                 {"edtpassword", ""},
                                 {"edtoraclepassword", ""}}),
              "");
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(SavedSettingsTest, AStoredValueIsShownAsTheRulesSay) {
    struct Case {
        const char* what;
        Stored changes;                    // put over fullStore()
        std::vector<const char*> removed;  // then taken out of it
        WizardValues expected;
    };
    // A flag is on for "1"; "true", " 1" and a missing value leave it off. Radio numbers are held
    // to the list: processtable 7 becomes 2, the last of three, and -5 becomes -1. A character set
    // past the list becomes -1 instead, so 38 picks nothing where 37 is the last entry. Text that
    // is no number counts as 0 for all three. A password without the protector's form is taken as
    // it stands, but one sealed under another key comes out empty.
    const std::vector<Case> cases = {
        {"every value as stored", {}, {}, fullStoreValues()},
        {"missing nameuppercase is not 1", {}, {"nameuppercase"}, {{"chkuppercase", "0"}}},
        {"missing port empties the box", {}, {"port"}, {{"edtport", ""}}},
        {"missing text value empties its box", {}, {"mysqldatabase"}, {{"edtdatabase", ""}}},
        {"flag true is not 1", {{"tabledefonly", "true"}}, {}, {{"chktabledefi", "0"}}},
        {"flag with a blank is not 1", {{"tabledefonly", " 1"}}, {}, {{"chktabledefi", "0"}}},
        {"processtable abc is Overwrite", {{"processtable", "abc"}}, {}, {{"processtable", "0"}}},
        {"processtable above the last is Skip",
         {{"processtable", "7"}},
         {},
         {{"processtable", "2"}}},
        {"processtable below 0 is none", {{"processtable", "-5"}}, {}, {{"processtable", "-1"}}},
        {"missing processtable is Overwrite", {}, {"processtable"}, {{"processtable", "0"}}},
        {"accessmode 1 is remote with a usable host box",
         {{"accessmode", "1"}},
         {},
         {{"accessmode", "1"}, {"edthost.enabled", "1"}}},
        {"accessmode 0 is local with the host box off",
         {{"accessmode", "0"}},
         {},
         {{"accessmode", "0"}, {"edthost.enabled", "0"}, {"edthost", "db.example"}}},
        {"accessmode not a number is local", {{"accessmode", "x"}}, {}, {{"accessmode", "0"}}},
        {"accessmode above the last is remote", {{"accessmode", "4"}}, {}, {{"accessmode", "1"}}},
        {"character set past the list is none",
         {{"Character Set", "38"}},
         {},
         {{"cbcharset", "-1"}, {"cbcharset.text", ""}}},
        {"character set -1 is none", {{"Character Set", "-1"}}, {}, {{"cbcharset", "-1"}}},
        {"character set not a number is Default",
         {{"Character Set", "utf8"}},
         {},
         {{"cbcharset", "0"}, {"cbcharset.text", "Default"}}},
        {"last character set entry",
         {{"Character Set", "37"}},
         {},
         {{"cbcharset.text", "utf8mb4"}}},
        {"plain password is the password",
         {{"mysqlp", "plain pw"}},
         {},
         {{"edtpassword", "plain pw"}}},
        {"password sealed under another key is empty",
         {{"oraclep", "mem:other:regit"}},
         {},
         {{"edtoraclepassword", ""}}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that changes do not pile up. Changes go in before
        // removals, and the whole store is replaced.
        Stored stored = fullStore();
        for (const auto& [name, value] : c.changes)
            stored[name] = value;
        for (const char* name : c.removed)
            stored.erase(name);
        fakes.settings.set(stored);
        EXPECT_EQ(mismatches(start(), c.expected), "") << c.what;
        EXPECT_TRUE(ui.errors.empty()) << c.what;
    }
}

TEST_F(SavedSettingsTest, TheEndWritesSeventeenValuesInOrderEveryTime) {
    fakes.settings.setAbsent();
    start();
    (*this)["edtpassword"].text = "";
    form->shutDown();
    ASSERT_EQ(fakes.settings.writes().size(), 1u);
    std::vector<std::string> names;
    // A write keeps its order, which the map from values() would lose, so the names are gathered
    // from here.
    for (const auto& [name, value] : fakes.settings.writes()[0])
        names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"accessmode", "mysqldatabase", "mysqlu", "mysqlp", "host",
                                        "port", "Character Set", "oracleh", "oraclep", "oracleu",
                                        "processtable", "tabledefonly", "nameuppercase",
                                        "skipindex", "verify", "jobs", "constraints"}));
    // Empty passwords are protected like any other, so no stored password is ever plain.
    EXPECT_EQ(fakes.settings.values()->at("mysqlp"), fakes.secrets.protect(""));
}

TEST_F(SavedSettingsTest, TwoStartsInARowShowTheSameValues) {
    fakes.settings.setAbsent();
    start();
    shell::Form& f = form->form();
    f.setItemIndex("accessmode", 1);
    f["edtdatabase"].text = "shop";
    f["edtname"].text = "loader";
    // An = and a backslash in the password and a port that is no number must survive storing as
    // they are.
    f["edtpassword"].text = "p=ss\\word";
    f["edthost"].text = "db.example";
    f["edtport"].text = "not a port";
    f.setItemIndex("cbcharset", 25);
    f["edtservice"].text = "ORCL";
    f["edtoracleusername"].text = "scott";
    f["edtoraclepassword"].text = "tiger";
    f.setItemIndex("processtable", 2);
    f["chktabledefi"].checked = true;
    f["chkuppercase"].checked = false;
    f["chkskipindex"].checked = true;
    const WizardValues atFirstEnd = wizardValues(f);
    form->shutDown();

    EXPECT_EQ(mismatches(start(), atFirstEnd), "");
    form->shutDown();
    ASSERT_EQ(fakes.settings.writes().size(), 2u);
    // This includes the sealed passwords, and holds because the fake protector gives the same text
    // for the same password.
    EXPECT_EQ(fakes.settings.writes()[0], fakes.settings.writes()[1]);
}

TEST_F(SavedSettingsTest, TypedCharacterSetTextIsNotKept) {
    fakes.settings.setAbsent();
    start();
    // The typed text matches no list entry, so the index is -1. Only the index is stored, and the
    // text is gone at the next start.
    form->form().setComboText("cbcharset", "koi8x");
    form->shutDown();
    EXPECT_EQ(fakes.settings.values()->at("Character Set"), "-1");
    EXPECT_EQ(mismatches(start(), {{"cbcharset", "-1"}, {"cbcharset.text", ""}}), "");
}

TEST_F(SavedSettingsTest, PlainPasswordIsReadAndWrittenBackProtected) {
    Stored stored = fullStore();
    stored["mysqlp"] = "plain-mysql";
    stored["oraclep"] = "plain-oracle";
    fakes.settings.set(stored);
    EXPECT_EQ(mismatches(start(),
                         {{"edtpassword", "plain-mysql"}, {"edtoraclepassword", "plain-oracle"}}),
              "");
    form->shutDown();
    const Stored& written = *fakes.settings.values();
    EXPECT_EQ(written.at("mysqlp"), fakes.secrets.protect("plain-mysql"));
    EXPECT_EQ(written.at("oraclep"), fakes.secrets.protect("plain-oracle"));
}

// A protector whose key cannot be used: every protect fails.
class BrokenProtector : public platform::SecretProtector {
public:
    std::string protect(std::string_view) override {
        throw Error("The key file \"quillmere.key\" can be read by other users");
    }
    // Reading still succeeds and hands the stored text back unchanged, so start() works and the
    // failure comes first with the end.
    std::optional<std::string> tryUnprotect(std::string_view stored) override {
        return std::string(stored);
    }
};

TEST_F(SavedSettingsTest, APasswordThatCannotBeProtectedIsNotWrittenAndTheErrorFollows) {
    // Declared before the wizard so that it outlives it. The other services are the fixture's own,
    // which is why the store can be looked at afterwards.
    BrokenProtector broken;
    platform::Services services{fakes.settings,  broken,      fakes.clipboard, fakes.opener,
                                fakes.shortcuts, fakes.clock, fakes.folders};
    fakes.settings.set(fullStore());
    shell::Wizard w(ui, services, connections, {});
    w.start();
    w["edtpassword"].text = "secret-one";
    w["edtoraclepassword"].text = "secret-two";
    w["edtdatabase"].text = "changed";
    try {
        w.shutDown();
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The key file \"quillmere.key\" can be read by other users");
    }
    // The store is written before the error leaves shutDown: all 17 values are there, the changed
    // database among them. Both passwords are stored empty, neither in clear nor as the old sealed
    // text.
    const Stored& written = *fakes.settings.values();
    EXPECT_EQ(written.size(), 17u);
    EXPECT_EQ(written.at("mysqlp"), "");
    EXPECT_EQ(written.at("oraclep"), "");
    EXPECT_EQ(written.at("mysqldatabase"), "changed");
    EXPECT_EQ(written.at("skipindex"), "1");
}

TEST_F(SavedSettingsTest, AStoreThatCannotBeWrittenIsNotAnError) {
    fakes.settings.set(fullStore());
    fakes.settings.failWrites(true);
    start();
    (*this)["edtdatabase"].text = "changed";
    EXPECT_NO_THROW(form->shutDown());
    EXPECT_EQ(fakes.settings.values()->at("mysqldatabase"), "shop");
}

TEST_F(SavedSettingsTest, AStoreThatCannotBeWrittenSaysNothingOfTheKeyEither) {
    // Where the store's folder cannot be made, the key file beside it cannot be either.
    BrokenProtector broken;
    platform::Services services{fakes.settings,  broken,      fakes.clipboard, fakes.opener,
                                fakes.shortcuts, fakes.clock, fakes.folders};
    fakes.settings.set(fullStore());
    fakes.settings.failWrites(true);
    // Empty passwords go through protect too, so both an empty and a filled box would raise the
    // key error if the end reported it.
    for (const std::string password : {"", "secret"}) {
        shell::Wizard w(ui, services, connections, {});
        w.start();
        w["edtpassword"].text = password;
        w["edtoraclepassword"].text = password;
        EXPECT_NO_THROW(w.shutDown()) << '"' << password << '"';
    }
    // Nothing was stored, and the key error is dropped along with the write; in the test above
    // with a store that can be written, the same protector's error does follow.
    EXPECT_TRUE(fakes.settings.writes().empty());
    EXPECT_EQ(fakes.settings.values(), fullStore());
}

#ifndef _WIN32

std::string fileBytes(const std::filesystem::path& path) {
    // Binary mode and the raw iterators take each byte as it is, line ends and blanks included. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned permissions(const std::filesystem::path& path) {
    struct stat st {};
    // The mask keeps the permission bits with set-id and sticky and drops the file type, so a
    // match with 0600 rules out access for group and others. A failed stat gives 0, which does not
    // match either.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777u) : 0u;
}

// The real store and protector of a Linux desktop, in a scratch configuration folder. (The
// registry store and DPAPI of Windows are tested with the other Windows services.)
class SavedSettingsOnDiskTest : public ::testing::Test {
protected:
    // Declared first: root, folders and folder are built from it, and members are set up in order
    // of declaration.
    ScratchDir scratch;
    // Absolute: the folder rules ignore a relative one and would fall back to the real home.
    const std::filesystem::path root = std::filesystem::absolute(scratch.path()).lexically_normal();
    platform::XdgEnvironment folders{root / "config", root / "data", root / "home"};
    const std::filesystem::path folder = root / "config" / "Ferrowick";
    platform::MemoryClipboard clipboard;
    platform::RecordingAddressOpener opener;
    FakeUi ui;
    RecordingConnectionFactory connections;

    // One program run: start, let `change` act on the window, end.
    void run(const std::function<void(shell::Wizard&)>& change) {
        // New services for each run, so that only the files on disk carry settings and key over.
        platform::LinuxServices desktop(clipboard, opener, folders);
        // Leaves run() before the wizard starts if the store lies outside the scratch folder. It
        // does not end the calling test.
        ASSERT_EQ(desktop.settings.path(), folder / "Quillmere.conf");
        shell::Wizard w(ui, desktop.services, connections, {});
        w.start();
        change(w);
        w.shutDown();
    }
};

TEST_F(SavedSettingsOnDiskTest, PasswordsAreSealedInPrivateFiles) {
    const std::string mysqlSecret = "Mysql-Secret-4711";
    const std::string oracleSecret = "Oracle-Secret-0815";
    run([&](shell::Wizard& w) {
        w["edtpassword"].text = mysqlSecret;
        w["edtoraclepassword"].text = oracleSecret;
        w["edtdatabase"].text = "shop";
    });
    EXPECT_EQ(permissions(folder / "Quillmere.conf"), 0600u);
    EXPECT_EQ(permissions(folder / "quillmere.key"), 0600u);
    // Walks the whole scratch tree, not only the two known files, so a copy left elsewhere by the
    // end would be found as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string bytes = fileBytes(entry.path());
        EXPECT_EQ(bytes.find(mysqlSecret), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find(oracleSecret), std::string::npos) << entry.path();
    }
    // The second run has to read the key from disk to open what the first one sealed.
    run([&](shell::Wizard& w) {
        EXPECT_EQ(w["edtpassword"].text, mysqlSecret);
        EXPECT_EQ(w["edtoraclepassword"].text, oracleSecret);
        EXPECT_EQ(w["edtdatabase"].text, "shop");
    });
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(SavedSettingsOnDiskTest, AConfigurationHomeThatIsAFileIsPassedOverInSilence) {
    const std::filesystem::path notAFolder = root / "config-file";
    std::ofstream(notAFolder) << "not a folder";
    // Set before LinuxServices is built from folders. A regular file stands where a folder is
    // needed, so neither store nor key can be created below it.
    folders.configHome = notAFolder;
    platform::LinuxServices desktop(clipboard, opener, folders);
    for (const std::string password : {"", "secret"}) {
        shell::Wizard w(ui, desktop.services, connections, {});
        w.start();
        w["edtpassword"].text = password;
        w["edtoraclepassword"].text = password;
        EXPECT_NO_THROW(w.shutDown()) << '"' << password << '"';
    }
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(fileBytes(notAFolder), "not a folder");
}

TEST_F(SavedSettingsOnDiskTest, APlainPasswordInTheFileIsSealedAtTheNextEnd) {
    std::filesystem::create_directories(folder);
    // A file as a user might write it: two values only, and permissions left to the umask. The end
    // must bring them to 0600.
    std::ofstream(folder / "Quillmere.conf") << "mysqlp=typed-in-by-hand\noracleh=ORCL\n";
    run([&](shell::Wizard& w) {
        EXPECT_EQ(w["edtpassword"].text, "typed-in-by-hand");
        EXPECT_EQ(w["edtservice"].text, "ORCL");
    });
    EXPECT_EQ(fileBytes(folder / "Quillmere.conf").find("typed-in-by-hand"), std::string::npos);
    EXPECT_EQ(permissions(folder / "Quillmere.conf"), 0600u);
    // The password is no longer readable in the file but still opens to the same text.
    run([&](shell::Wizard& w) { EXPECT_EQ(w["edtpassword"].text, "typed-in-by-hand"); });
}

#endif

}  // namespace
}  // namespace qm::test
