// The live progress line of quillmere-batch: what it says, when it is drawn, and that it
// is erased before the log goes on.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/live_progress.h"

namespace qm::test {
namespace {

using batch::LiveProgress;
using namespace std::chrono_literals;

TEST(LiveProgressText, RowsRateShareAndTimeLeft) {
    EXPECT_EQ(LiveProgress::text("Insert", "EMP", 1200, 0.5, std::nullopt),
              "Insert table EMP: 1 200 rows");
    EXPECT_EQ(LiveProgress::text("Insert", "EMP", 1234567, 10, std::nullopt),
              "Insert table EMP: 1 234 567 rows, 123 456 rows/s");
    EXPECT_EQ(LiveProgress::text("Insert", "EMP", 250000, 10, 1000000),
              "Insert table EMP: 250 000 rows, 25 000 rows/s, 25% of about 1 000 000, 30 s left");
    EXPECT_EQ(LiveProgress::text("Verify", "BIG", 1000000, 10, 200000000),
              "Verify table BIG: 1 000 000 rows, 100 000 rows/s, 0% of about 200 000 000, "
              "33 min 10 s left");
    // Statistics that are out of date are no reason to show more than all.
    EXPECT_EQ(LiveProgress::text("Insert", "EMP", 300, 2, 100),
              "Insert table EMP: 300 rows, 150 rows/s");
}

TEST(LiveProgress, FollowsProgressLinesOnlyAndAsksTheSourceOncePerTable) {
    std::ostringstream err;
    int asked = 0;
    LiveProgress live(err, [&](const std::string& table) -> std::optional<long long> {
        ++asked;
        return table == "EMP" ? std::optional<long long>(1000) : std::nullopt;
    });
    const auto t0 = LiveProgress::Clock::time_point{} + 100s;
    live.update("Create table EMP...Done", t0);
    EXPECT_EQ(err.str(), "");
    live.update("Insert table EMP 100 Rows ", t0);
    EXPECT_EQ(err.str(), "\r\033[KInsert table EMP: 100 rows");
    live.update("Insert table EMP 200 Rows ", t0 + 100ms);  // too soon to draw again
    live.update("Insert table EMP 500 Rows ", t0 + 2s);
    EXPECT_EQ(err.str(),
              "\r\033[KInsert table EMP: 100 rows"
              "\r\033[KInsert table EMP: 500 rows, 250 rows/s, 50% of about 1 000, "
              "2 s left");
    live.update("Verify table EMP 100 Rows ", t0 + 3s);  // the copy's figure is kept
    EXPECT_EQ(asked, 1);
    err.str("");
    live.clear();
    EXPECT_EQ(err.str(), "\r\033[K");
    live.clear();
    EXPECT_EQ(err.str(), "\r\033[K") << "nothing more to erase";
}

// With several jobs the run's own line of the tables under way is drawn as it stands, and
// no table's estimate is asked for.
TEST(LiveProgress, TheLineOfSeveralJobsIsDrawnAsItIs) {
    std::ostringstream err;
    int asked = 0;
    LiveProgress live(err, [&](const std::string&) -> std::optional<long long> {
        ++asked;
        return 10;
    });
    const auto t0 = LiveProgress::Clock::time_point{} + 100s;
    live.update("Running 2 tables: A 100 Rows, B 200 Rows in 4 ranges", t0);
    live.update("Running 2 tables: A 300 Rows, B 400 Rows in 4 ranges", t0 + 100ms);
    live.update("Running 1 table: B 900 Rows in 4 ranges, indexes", t0 + 1s);
    EXPECT_EQ(err.str(),
              "\r\033[KRunning 2 tables: A 100 Rows, B 200 Rows in 4 ranges"
              "\r\033[KRunning 1 table: B 900 Rows in 4 ranges, indexes");
    EXPECT_EQ(asked, 0);
}

TEST(LiveProgress, AFailingEstimateOnlyLeavesTheShareOut) {
    std::ostringstream err;
    LiveProgress live(err, [](const std::string&) -> std::optional<long long> {
        throw std::runtime_error("ORA-03113");
    });
    live.update("Insert table EMP 100 Rows ");
    EXPECT_EQ(err.str(), "\r\033[KInsert table EMP: 100 rows");
}

// Each drawing fits one row of the terminal as wide as it is then, its last column left
// free, so that the next "\r" and erase reach all of it; the width is asked anew each time,
// as the window may have been resized.
TEST(LiveProgress, EachDrawingFitsTheTerminalsWidthAtThatTime) {
    std::ostringstream err;
    int columns = 20;
    LiveProgress live(err, nullptr, [&] { return columns; });
    const auto t0 = LiveProgress::Clock::time_point{} + 100s;
    live.update("Insert table EMPLOYEES 100 Rows ", t0);
    EXPECT_EQ(err.str(), "\r\033[KInsert table EMPLOY");
    columns = 12;
    live.update("Running 2 tables: A 100 Rows, B 200 Rows in 4 ranges", t0 + 1s);
    EXPECT_EQ(err.str(),
              "\r\033[KInsert table EMPLOY"
              "\r\033[KRunning 2 t");
    columns = 0;  // unknown: drawn whole
    live.update("Running 1 table: B 900 Rows", t0 + 2s);
    EXPECT_EQ(err.str(),
              "\r\033[KInsert table EMPLOY"
              "\r\033[KRunning 2 t"
              "\r\033[KRunning 1 table: B 900 Rows");
}

}  // namespace
}  // namespace qm::test
