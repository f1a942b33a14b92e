// What a run that survives its failures is told by its settings: the journal's view of the
// settings, what changed between two of them, the reject file's name, and the hashes the
// journal keeps of rows set aside.
#include "engine/resume/recovery_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/resume/run_journal.h"
#include "engine/row_digest.h"
#include "engine/settings/conversion_settings.h"
#include "platform/system_text.h"

namespace qm::engine {
namespace {

using Lines = std::vector<std::string>;

TEST(RecoveryPlanTest, TheJournalKeepsWhatDecidesTheTargetAndNoPassword) {
    ConversionSettings s;
    s.oracle.password = "Oracle-Secret-0815";
    s.mysql.password = "MySQL-Secret-4711";
    s.allTables = false;
    s.tables = {"EMP", "DEPT"};
    s.copyOptions = {{"filter1", "EMP where ID > 3", 7}};
    const Lines lines = journalSettings(s);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
        // These keys are left out because settingsChange compares the kept lines: a line for jobs,
        // say, would make a resume with 8 jobs look like a change of settings.
        for (const char* how : {"jobs=", "split_rows=", "verify=", "resume=", "max_rejects="})
            EXPECT_FALSE(line.starts_with(how)) << line;
    }
    // Each entry must match a whole line, not just a prefix. The table list becomes one numbered
    // key per table, counted from 0, and a setting left unset, like the database here, still has
    // its line with nothing after the equals sign.
    for (const char* kept : {"processtable=0", "tables0=EMP", "tables1=DEPT",
                             "filter1=EMP where ID > 3", "mysqldatabase="}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), kept), lines.end()) << kept;
    }
    // How the run goes may change between a run and its resume.
    ConversionSettings faster = s;
    faster.jobs = "8";
    faster.verify = true;
    faster.maxRejects = 10;
    faster.oracle.password = "another";
    EXPECT_EQ(settingsChange(lines, journalSettings(faster)), std::nullopt);
}

TEST(RecoveryPlanTest, AChangeNamesEachKeyWithBothValues) {
    struct Case {
        Lines before;
        Lines now;
        std::optional<std::string> change;
    };
    // A line splits at its first equals sign, so "a=x=y" is key a with value "x=y". A key absent
    // on one side reads (none), which keeps it apart from a key with an empty value, shown as "".
    // After five changes the rest are only counted: seven changed keys give five pairs "and 2
    // more".
    const std::vector<Case> cases = {
        {{"a=1", "b=2"}, {"a=1", "b=2"}, std::nullopt},
        {{"a=1"}, {"a=2"}, "a: \"1\" -> \"2\""},
        {{"a=1"}, {"a=1", "tables1=EMP"}, "tables1: (none) -> \"EMP\""},
        {{"a=1", "tables1=EMP"}, {"a=1"}, "tables1: \"EMP\" -> (none)"},
        {{"a="}, {"a=x=y"}, "a: \"\" -> \"x=y\""},
        {{"k1=1", "k2=1", "k3=1", "k4=1", "k5=1", "k6=1", "k7=1"},
         {"k1=2", "k2=2", "k3=2", "k4=2", "k5=2", "k6=2", "k7=2"},
         "k1: \"1\" -> \"2\", k2: \"1\" -> \"2\", k3: \"1\" -> \"2\", k4: \"1\" -> \"2\", "
         "k5: \"1\" -> \"2\" and 2 more"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsChange(c.before, c.now), c.change);
}

TEST(RecoveryPlanTest, EveryTableGetsARejectFileOfItsOwnInTheLogsFolder) {
    RecoveryPlan plan;
    plan.rejectFolder = "runs";
    plan.rejectStem = "nightly run";
    // Letters, digits, _, $, # and - stay; other bytes become % and two uppercase hex digits, so
    // "/" turns into %2F and the two UTF-8 bytes of "Ü" into %C3%9C. Because % itself is never
    // left bare, "a/b" and "a_2Fb" cannot share a file. The stem is used as given, its space
    // included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"EMP", "nightly run.EMP.rejects"},
        {"A_B$C#1-x", "nightly run.A_B$C#1-x.rejects"},
        {"a/b", "nightly run.a%2Fb.rejects"},
        {"a_2Fb", "nightly run.a_2Fb.rejects"},
        {"..", "nightly run.%2E%2E.rejects"},
        {"Odd`Name \"x\"", "nightly run.Odd%60Name%20%22x%22.rejects"},
        {"a\\b:c", "nightly run.a%5Cb%3Ac.rejects"},
        {"\xC3\x9C"
         "ber",
         "nightly run.%C3%9Cber.rejects"},
    };
    for (const auto& [table, name] : cases) {
        const std::filesystem::path path = rejectFilePath(plan, table);
        EXPECT_EQ(platform::utf8Of(path.filename()), name) << table;
        // An unescaped "/" or ".." in a table name would move the file to another folder.
        EXPECT_EQ(path.parent_path(), std::filesystem::path("runs")) << table;
    }
}

TEST(RecoveryPlanTest, ARunIsKnownByItsSettingsFile) {
    // Two calls with one path must agree, since a later resume has to arrive at the same key
    // again.
    EXPECT_EQ(journalRunKey("/srv/a.qmset"), journalRunKey("/srv/a.qmset"));
    EXPECT_NE(journalRunKey("/srv/a.qmset"), journalRunKey("/srv/b.qmset"));
    EXPECT_EQ(journalRunKey("/srv/a.qmset").size(), 32u);
}

TEST(RecoveryPlanTest, ARowHashGoesThroughItsTextAndOutOfTheDigest) {
    RowDigest digest;
    digest.add("row one");
    RowDigest both = digest;
    both.add("row two");
    const std::optional<RowHash> hash = hashOfText(hashText(rowHash("row two")));
    ASSERT_TRUE(hash);
    EXPECT_EQ(*hash, rowHash("row two"));
    // Removal needs only the hash, not the row, so a row set aside can be taken out of the digest
    // from its stored text alone: one plus two, less two, equals the digest of one.
    both.remove(*hash);
    EXPECT_EQ(both, digest);
    // In turn: empty, too short, 32 characters but with "zz" that is not hex, and 33 characters,
    // one too many. Each gives no hash instead of a partial one.
    for (const char* bad :
         {"", "0123", "zz23456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789abcdef0"})
        EXPECT_EQ(hashOfText(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace qm::engine
