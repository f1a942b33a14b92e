/*
 * Follows a conversion's settings to a file and back. sampleSettings() is turned into key=value
 * lines by settingsFileLines(), put on disk by writeSettingsFile(), loaded as a KeyValueList and
 * read into a second ConversionSettings. Passwords pass through a secret protector on both ways,
 * so the one that wrote them also has to read them. An in-memory protector serves for this except
 * in the one test of the system's own protection. Other tests start from hand-made bytes, a
 * missing file or extra lines added by hand.
 */
#include "engine/settings/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/system_text.h"
#include "support/platform_fakes.h"
#include "support/system_reason.h"
#include "support/test_env.h"

#ifdef _WIN32
#include "platform/windows_dpapi_protector.h"
#else
#include "platform/sodium_secret_protector.h"
#endif

namespace qm::engine {
namespace {

// The values are picked to strain the format: "=" inside a password and a table name, a line break
// inside a password, and letters outside ASCII. The expected lines and the counts of 18 fixed
// lines plus three tables depend on them, so a change here has to be carried into the tests below.
ConversionSettings sampleSettings() {
    ConversionSettings s;
    s.mysql.accessMode = 1;
    s.mysql.database = "shop";
    s.mysql.port = "3307";
    s.mysql.user = "loader";
    s.mysql.password = "p=ss;word";
    s.mysql.host = "db.example";
    s.oracle.service = "ORCL";
    s.oracle.user = "scott";
    // A raw line break is allowed here only because the password is protected before it becomes a
    // line. In an unprotected value it is refused, as a later test shows.
    s.oracle.password = "tiger\r\nwith a line break";
    s.existingTables = 2;
    s.mysql.charset = "utf8";
    s.definitionsOnly = false;
    s.skipIndexes = true;
    s.upperCase = true;
    s.verify = true;
    s.keepConstraints = true;
    s.jobs = "4";
    s.allTables = false;
    s.tables = {"EMP", "DEPT", "Ünïcødé=Tab"};
    return s;
}

// Binary mode keeps Windows from turning CR LF into LF, so the tests see the line ends that are
// really in the file.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order is part of the format checked here, with "constraints" after "alltables" and the
// tables last, numbered from 1. Flags are written as 0 or 1, and the expected passwords are sealed
// by the same protector that the lines were made with.
TEST(SettingsFileLines, SeventeenKeysInOrderThenTheTables) {
    platform::MemorySecretProtector secrets;
    auto lines = settingsFileLines(sampleSettings(), secrets);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"accessmode=1",
                                        "mysqldatabase=shop",
                                        "port=3307",
                                        "mysqlu=loader",
                                        "mysqlp=" + secrets.protect("p=ss;word"),
                                        "host=db.example",
                                        "oracleh=ORCL",
                                        "oracleu=scott",
                                        "oraclep=" + secrets.protect("tiger\r\nwith a line break"),
                                        "processtable=2",
                                        "character_set=utf8",
                                        "tabledefonly=0",
                                        "skipindex=1",
                                        "nameuppercase=1",
                                        "verify=1",
                                        "jobs=4",
                                        "alltables=0",
                                        "constraints=1",
                                        "tables1=EMP",
                                        "tables2=DEPT",
                                        "tables3=Ünïcødé=Tab"}));
}

TEST(SettingsFileLines, TablesOnlyWithSelectedTables) {
    platform::MemorySecretProtector secrets;
    auto settings = sampleSettings();
    // The three names are still in the settings, but with all tables chosen they are not written,
    // which leaves the 18 fixed lines.
    settings.allTables = true;
    EXPECT_EQ(settingsFileLines(settings, secrets).size(), 18u);
    settings.allTables = false;
    // With selected tables and an empty list there is no "tables" line either, so "constraints"
    // ends the file.
    settings.tables.clear();
    auto lines = settingsFileLines(settings, secrets);
    EXPECT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.back(), "constraints=1");
}

// One setting is one line, so a database named "x\r\nprocesstable=0" would otherwise add a setting
// of its own. CR LF, a lone CR and a lone LF are each refused, in table names as well.
TEST(SettingsFileLines, RefusesAValueThatWouldSplitIntoAnotherLine) {
    platform::MemorySecretProtector secrets;
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have three different types, and the braced list could not be deduced.
    for (auto change : {+[](ConversionSettings& s) { s.mysql.database = "x\r\nprocesstable=0"; },
                        +[](ConversionSettings& s) { s.mysql.host = "a\rb"; },
                        +[](ConversionSettings& s) { s.tables[1] = "T\n"; }}) {
        auto settings = sampleSettings();
        change(settings);
        EXPECT_THROW(settingsFileLines(settings, secrets), Error);
    }
}

TEST(SettingsFile, RoundTripThroughTheReader) {
    test::ScratchDir scratch;
    auto path = scratch.path() / "nightly run.qmset";
    platform::MemorySecretProtector secrets;
    auto settings = sampleSettings();
    writeSettingsFile(path, settingsFileLines(settings, secrets));

    std::string bytes = fileBytes(path);
    // Starting with the first key rules out a byte-order mark, and the CR LF is expected on Linux
    // as well as on Windows.
    EXPECT_TRUE(bytes.starts_with("accessmode=1\r\n")) << "no byte-order mark";
#ifdef _WIN32
    // In the ANSI code page (Windows-1252 for the tests), as every character has a code.
    EXPECT_TRUE(bytes.ends_with("tables3=\xDCn\xEF\x63\xF8\x64\xE9=Tab\r\n"));
#else
    EXPECT_TRUE(bytes.ends_with("tables3=Ünïcødé=Tab\r\n"));
#endif

    KeyValueList list = loadSettingsFile(path);
    // 18 fixed lines and 3 tables make 21: the line break inside the Oracle password has not added
    // a line.
    EXPECT_EQ(list.lineCount(), 18u + settings.tables.size());
    // The key ends at the first "=", so the second one stays in the value.
    EXPECT_EQ(list.value("tables3"), "Ünïcødé=Tab");
    // Every value comes back as it went, the passwords through their protection.
    ConversionSettings back;
    // Set to the opposite of the sample, so the comparison also shows that "alltables=0" was
    // really read and not just left at its starting value.
    back.allTables = true;
    readSettingsFile(list, secrets, {}, back);
    EXPECT_EQ(back, settings);
}

// The system's own protection: libsodium with a key file on Linux, DPAPI on Windows.
TEST(SettingsFile, RealProtectionSurvivesTheFile) {
    test::ScratchDir scratch;
#ifdef _WIN32
    platform::DpapiSecretProtector secrets;
#else
    // The key file goes into the scratch folder, beside the settings file that needs it.
    platform::SodiumSecretProtector secrets(scratch.path() / "quillmere.key");
#endif
    auto settings = sampleSettings();
    auto path = scratch.path() / "run.qmset";
    writeSettingsFile(path, settingsFileLines(settings, secrets));

    std::string bytes = fileBytes(path);
    // The first word of the Oracle password is enough to look for: it would show up even if only
    // the line break had been altered.
    EXPECT_EQ(bytes.find("tiger"), std::string::npos);
    EXPECT_EQ(bytes.find("p=ss;word"), std::string::npos);
    KeyValueList list = loadSettingsFile(path);
    EXPECT_EQ(list.lineCount(), 18u + settings.tables.size());
    EXPECT_EQ(secrets.unprotect(list.value("mysqlp")), settings.mysql.password);
    EXPECT_EQ(secrets.unprotect(list.value("oraclep")), settings.oracle.password);
}

TEST(SettingsFile, ReadsAFileSavedByAWindowsEditor) {
    test::ScratchDir scratch;
    auto path = scratch.path() / "edited.qmset";
    // UTF-16 LE with a byte-order mark: "Host=Zürich\r\nport=1\r\n"
    std::string utf16("\xFF\xFE", 2);
    // Each character here fits one 16-bit unit, written low byte first: "ü" is U+00FC and becomes
    // the bytes FC 00.
    for (char16_t c : std::u16string(u"Host=Zürich\r\nport=1\r\n")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    // Text mode on Windows would put a CR before each 0A byte and shift the byte pairs that
    // follow.
    std::ofstream(path, std::ios::binary) << utf16;
    KeyValueList list = loadSettingsFile(path);
    // The file says "Host" and the lookup says "host", so the case of a key does not matter.
    EXPECT_EQ(list.value("host"), "Zürich");
    EXPECT_EQ(list.value("port"), "1");
    // The line break at the end does not count as a third, empty line.
    EXPECT_EQ(list.lineCount(), 2u);
}

TEST(SettingsFile, MissingFileIsAnErrorNamingIt) {
    test::ScratchDir scratch;
    auto path = scratch.path() / "gone.qmset";
    try {
        loadSettingsFile(path);
        // Reached only when loading did not throw, so a silent success fails the test.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + platform::utf8Of(path) + "\". " +
                                             test::reasonFor(test::Failure::NoSuchFile));
    }
}

}  // namespace
}  // namespace qm::engine

namespace qm::engine {
namespace {

using Lines = std::vector<std::string>;

// The keys a run's recovery is asked for by hand: not written by the wizard, read when given.
TEST(SettingsFile, ReadsTheRecoveryKeysAndRefusesABadLimit) {
    // `lines` are added to the sample's own file, and `overrides` is what the caller passes beside
    // it. An empty `error` means that reading has to succeed.
    struct Case {
        Lines lines;
        RunOverrides overrides;
        bool resume;
        long long maxRejects;
        std::string error;
    };
    // An absent or empty max_rejects gives 0, and blanks around a number are ignored, so " 7 " is
    // 7. In that same case the file has no resume line, so the true comes from the overrides. The
    // upper bound in the messages is the largest signed 64-bit number.
    const std::vector<Case> cases = {
        {{}, {}, false, 0, ""},
        {{"resume=1", "max_rejects=25"}, {}, true, 25, ""},
        {{"resume=0", "max_rejects="}, {}, false, 0, ""},
        {{"max_rejects= 7 "}, {.resume = true}, true, 7, ""},
        {{"max_rejects=-1"},
         {},
         false,
         0,
         "max_rejects must be a whole number from 0 to 9223372036854775807, not \"-1\""},
        {{"max_rejects=many"},
         {},
         false,
         0,
         "max_rejects must be a whole number from 0 to 9223372036854775807, not \"many\""},
    };
    for (const Case& c : cases) {
        test::ScratchDir scratch;
        const auto path = scratch.path() / "run.qmset";
        platform::MemorySecretProtector secrets;
        Lines lines = settingsFileLines(sampleSettings(), secrets);
        // The added lines follow the table lines, so these keys are found after the tables too.
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        writeSettingsFile(path, lines);
        ConversionSettings read;
        std::string error;
        try {
            readSettingsFile(loadSettingsFile(path), secrets, c.overrides, read);
        } catch (const Error& e) {
            error = e.what();
        }
        // `error` stays empty when nothing was thrown, so this one comparison catches both a
        // missing and an unexpected refusal.
        EXPECT_EQ(error, c.error) << c.lines.size();
        // After a refusal `read` may be only partly filled, so its values are not looked at.
        if (c.error.empty()) {
            EXPECT_EQ(read.resume, c.resume);
            EXPECT_EQ(read.maxRejects, c.maxRejects);
        }
        // The wizard's own file leaves them out: they are asked for by hand.
        for (const std::string& line : settingsFileLines(read, secrets)) {
            // This also covers the cases where resume is true and the limit is 25 or 7: values
            // other than the defaults are left out too.
            EXPECT_FALSE(line.starts_with("resume=")) << line;
            EXPECT_FALSE(line.starts_with("max_rejects=")) << line;
        }
    }
}

}  // namespace
}  // namespace qm::engine
