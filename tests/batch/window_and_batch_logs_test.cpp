// The window's unattended run and quillmere-batch are two ways to one engine run: on the
// bundled sample schema their log files say the same, line for line, the times aside,
// with one job and with several.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/headless_runner.h"
#include "batch_server_fixture.h"
#include "engine/conversion_run.h"
#include "engine/target_tables.h"
#include "platform/system_text.h"
#include "shell/wizard.h"
#include "support/fake_ui.h"
#include "support/recording_factory.h"

namespace qm::test {
namespace {

class WindowAndBatchLogsTest : public BatchServerTest {
protected:
    void SetUp() override {
        BatchServerTest::SetUp();
        connections.realMySql = true;
    }

    Lines windowLog() {
        FakeUi ui;
        engine::TargetTables targetTables{fakes.clipboard};
        shell::Wizard form(ui, fakes.services, connections,
                           shell::Wizard::Options{{settingsPath.string()}, "file:///help.html"});
        form.start();
        ui.fireTimers();
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        return timesAside(splitCrlf(fileBytes(logPath)));
    }

    Lines batchLog() {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(
            batch::runHeadless({settingsPath.string()}, fakes.services, connections, out, err),
            batch::kAllConverted)
            << err.str();
        return timesAside(splitCrlf(fileBytes(logPath)));
    }

    static Lines timesAside(Lines lines) {
        for (std::string& line : lines) {
            for (const char* timed : {"Start time:", "The end time:"}) {
                if (line.starts_with(timed))
                    line = timed;
            }
        }
        return lines;
    }

    // With several jobs the tables' blocks come in the order the tables end: each block (a
    // table's lines from its first step on) as it is, in the order of their texts.
    static Lines blocksInOrder(const Lines& log) {
        std::vector<Lines> blocks;
        Lines head;
        Lines tail;
        for (const std::string& line : log) {
            if (line.starts_with("Create table ") || line.starts_with("Drop table ") ||
                line.starts_with("Skip table "))
                blocks.emplace_back();
            // The run's last steps: the foreign keys, then the closing lines.
            if (line == engine::kRunCompletedLine ||
                (line.starts_with("Create foreign keys") &&
                 (blocks.empty() || !blocks.back().front().starts_with("Create foreign keys"))))
                blocks.emplace_back(), tail = {};
            (blocks.empty() ? head : blocks.back()).push_back(line);
        }
        if (!blocks.empty()) {
            tail = blocks.back();
            blocks.pop_back();
        }
        std::sort(blocks.begin(), blocks.end());
        Lines out = head;
        for (const Lines& b : blocks)
            out.insert(out.end(), b.begin(), b.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

    // Where two logs part: the first line that differs, or the one only one of them has.
    static std::string firstDifference(const Lines& a, const Lines& b) {
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            const std::string left = i < a.size() ? a[i] : "(none)";
            const std::string right = i < b.size() ? b[i] : "(none)";
            if (left != right)
                return "line " + std::to_string(i + 1) + ": \"" + left + "\" against \"" + right +
                       "\"";
        }
        return "";
    }

    void dropTables() {
        session().execute("set foreign_key_checks = 0");  // the tables refer to each other
        for (const std::string& table : tablesInMySql())
            session().execute("drop table `" + table + "`");
        session().execute("set foreign_key_checks = 1");
    }

    FakeServices fakes{root / "Ferrowick"};
    RecordingConnectionFactory connections;
};

TEST_F(WindowAndBatchLogsTest, BothWaysWriteTheSameLog) {
    for (const auto& [jobs, constraints] :
         {std::pair{"1", false}, {"3", false}, {"1", true}, {"3", true}}) {
        SCOPED_TRACE(std::string("jobs=") + jobs + (constraints ? ", constraints" : ""));
        engine::ConversionSettings s = settings();
        s.oracle.service = "sqlite:" + platform::utf8Of(QM_SAMPLE_SCHEMA);
        s.jobs = jobs;
        s.verify = true;
        s.keepConstraints = constraints;
        writeSettings(s, fakes.secrets);

        dropTables();
        const Lines window = windowLog();
        dropTables();
        const Lines batch = batchLog();

        ASSERT_GT(window.size(), 10u);
        EXPECT_NE(
            std::find(window.begin(), window.end(),
                      "Wizard has migrated your Oracle database to MySQL server successfully."),
            window.end());
        EXPECT_EQ(
            std::find(window.begin(), window.end(), "Create foreign keys...Done") != window.end(),
            constraints);
        if (std::string(jobs) == "1")
            EXPECT_EQ(firstDifference(batch, window), "");
        else
            EXPECT_EQ(firstDifference(blocksInOrder(batch), blocksInOrder(window)), "");
    }
}

}  // namespace
}  // namespace qm::test
