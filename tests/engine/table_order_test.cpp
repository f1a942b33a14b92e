// The order in which the jobs take the tables: largest first, whole while tables are left
// for every free job, more jobs for one table only at the tail.
#include "engine/table_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::engine {
namespace {

// The picks of a run in which every table, once taken, holds its jobs to the end: the
// free jobs go down by the jobs each pick takes.
std::vector<std::string> picks(const std::vector<TableOrder::Table>& tables, size_t jobs) {
    TableOrder order(tables);
    std::vector<std::string> out;
    size_t free = jobs;
    while (free > 0) {
        const std::optional<TableOrder::Pick> pick = order.next(free);
        if (!pick)
            break;
        out.push_back(tables[pick->index].name + "x" + std::to_string(pick->jobs));
        free -= std::min<size_t>(free, pick->jobs);
    }
    return out;
}

TEST(TableOrder, LargestFirstWholeWhileTablesAreLeftForEveryJob) {
    struct Case {
        const char* name;
        std::vector<TableOrder::Table> tables;
        size_t jobs;
        std::vector<std::string> expected;  // "table x jobs", in the order taken
    };
    const Case cases[] = {
        {"as many tables as jobs: each whole, largest first",
         {{"A", 100}, {"B", 5000000}, {"C", 300}, {"D", 2000000}},
         4,
         {"Bx1", "Dx1", "Cx1", "Ax1"}},
        {"more tables than jobs: the largest go first, whole",
         {{"A", 100}, {"B", 5000000}, {"C", 300}},
         2,
         {"Bx1", "Cx1"}},
        {"one table, many jobs: it may take them all", {{"BIG", 8000000}}, 8, {"BIGx8"}},
        {"one job: always whole", {{"A", 9}, {"B", 10}}, 1, {"Bx1"}},
        {"two tables, three jobs: the larger takes the spare job",
         {{"SMALL", 10}, {"LARGE", 1000}},
         3,
         {"LARGEx2", "SMALLx1"}},
        {"without a figure: after the tables with one, in list order",
         {{"U1", std::nullopt}, {"K", 5}, {"U2", std::nullopt}},
         3,
         {"Kx1", "U1x1", "U2x1"}},
        {"equal figures keep the list's order",
         {{"B", 7}, {"A", 7}, {"C", 7}},
         3,
         {"Bx1", "Ax1", "Cx1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picks(c.tables, c.jobs), c.expected);
    }
}

// Jobs that come free later take the tables still waiting, in the same order, and the
// last table left takes the spare jobs.
TEST(TableOrder, JobsThatComeFreeTakeTheNextTable) {
    TableOrder order({{"A", 10}, {"B", 30}, {"C", 20}});
    ASSERT_EQ(order.next(2)->index, 1u);  // B, with 2 free jobs and 3 tables left
    EXPECT_EQ(order.left(), 2u);
    const TableOrder::Pick c = *order.next(1);
    EXPECT_EQ(c.index, 2u);
    EXPECT_EQ(c.jobs, 1u);
    // B and C done: A is the last table, and both jobs are free.
    const TableOrder::Pick a = *order.next(2);
    EXPECT_EQ(a.index, 0u);
    EXPECT_EQ(a.jobs, 2u);
    EXPECT_FALSE(order.next(2));
}

// More writers into one table help only where it has a clustered key while its rows load.
TEST(TableOrder, RangesOnlyIntoATableWithAClusteredKey) {
    struct Case {
        size_t jobs;
        bool keyed;
        int ranges;
    };
    for (const Case& c : {Case{1, true, 1}, Case{2, true, 2}, Case{8, true, 8}, Case{15, true, 8},
                          Case{2, false, 1}, Case{8, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.jobs) + (c.keyed ? " keyed" : " keyless"));
        EXPECT_EQ(rangesWorthCopying(c.jobs, c.keyed), c.ranges);
    }
}

}  // namespace
}  // namespace qm::engine
