// The conditions that cut a table into ranges for parallel reading: every value falls in
// exactly one range, the ranges are about even, and the Oracle ROWID ranges follow the
// extents' blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "db/oci/oci_storage_ranges.h"
#include "db/range_conditions.h"

namespace qm::db {
namespace {

using Lines = std::vector<std::string>;

TEST(IntegerRangeConditionsTest, CutsTheSpanIntoHalfOpenRangesWithOpenEnds) {
    struct Case {
        int64_t low, high;
        int parts;
        Lines expected;
    };
    const Case cases[] = {
        {1,
         100,
         4,
         {"(K < 26 or K is null)", "K >= 26 and K < 51", "K >= 51 and K < 76", "K >= 76"}},
        {-10, 9, 2, {"(K < 0 or K is null)", "K >= 0"}},
        // Fewer whole numbers than parts: one range each.
        {5, 7, 8, {"(K < 6 or K is null)", "K >= 6 and K < 7", "K >= 7"}},
        // One value, or one part: nothing to cut.
        {3, 3, 4, {}},
        {1, 1000, 1, {}},
        // The whole 64-bit span does not overflow.
        {std::numeric_limits<int64_t>::min(),
         std::numeric_limits<int64_t>::max(),
         2,
         {"(K < 0 or K is null)", "K >= 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        EXPECT_EQ(integerRangeConditions("K", c.low, c.high, c.parts), c.expected);
    }
}

TEST(IntegerRangeConditionsTest, WholeNumbersAreReadAsTheServersPrintThem) {
    struct Case {
        const char* text;
        bool whole;
        int64_t value;
    };
    for (const Case& c :
         {Case{"12", true, 12}, Case{"-3", true, -3}, Case{"12.0", true, 12}, Case{"7.", true, 7},
          Case{"12.5", false, 0}, Case{"", false, 0}, Case{"1e5", false, 0},
          Case{"99999999999999999999", false, 0}, Case{" 4", false, 0}}) {
        SCOPED_TRACE(c.text);
        int64_t out = 0;
        EXPECT_EQ(parseWholeNumber(c.text, out), c.whole);
        if (c.whole) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST(RowidRangeConditionsTest, RangesAreRunsOfWholeExtentsOfSimilarBlocks) {
    const std::vector<oci::Extent> extents = {{"AAA1", "AAZ1", 8},    {"AAA2", "AAZ2", 8},
                                              {"AAA3", "AAZ3", 128},  {"AAA4", "AAZ4", 128},
                                              {"AAA5", "AAZ5", 1024}, {"AAA6", "AAZ6", 1024}};
    EXPECT_EQ(oci::rowidRangeConditions(extents, 2),
              (Lines{"rowid between chartorowid('AAA1') and chartorowid('AAZ5')",
                     "rowid between chartorowid('AAA6') and chartorowid('AAZ6')"}));
    // Every extent is in exactly one range, whatever the number of parts.
    for (int parts = 2; parts <= 8; ++parts) {
        const Lines ranges = oci::rowidRangeConditions(extents, parts);
        ASSERT_GE(ranges.size(), 2u);
        EXPECT_LE(ranges.size(), std::min<size_t>(parts, extents.size()));
        std::string covered;
        for (const std::string& r : ranges)
            covered += r.substr(r.find("('") + 2, 4) + "-" + r.substr(r.rfind("('") + 2, 4) + " ";
        EXPECT_TRUE(covered.starts_with("AAA1-")) << covered;
        EXPECT_TRUE(covered.ends_with("-AAZ6 ")) << covered;
    }
    // One extent, or none: nothing to cut.
    EXPECT_TRUE(oci::rowidRangeConditions({extents[0]}, 4).empty());
    EXPECT_TRUE(oci::rowidRangeConditions({}, 4).empty());
    // A quote in a ROWID text could never come from Oracle, but stays inside its literal.
    EXPECT_EQ(oci::rowidRangeConditions({{"A'", "B", 1}, {"C", "D'", 1}}, 2),
              (Lines{"rowid between chartorowid('A''') and chartorowid('B')",
                     "rowid between chartorowid('C') and chartorowid('D''')"}));
}

}  // namespace
}  // namespace qm::db
