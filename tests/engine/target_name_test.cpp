// The MySQL name of a table.
#include "engine/target_name.h"

#include <gtest/gtest.h>

namespace qm::engine {
namespace {

TEST(TargetNameTest, UpperCaseChangesOnlyTheLettersAToZ) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {
             Case{"emp", "EMP"},
             Case{"Job_History2", "JOB_HISTORY2"},
             Case{"az`{@[", "AZ`{@["},  // the neighbours of a-z and A-Z stay
             Case{"émile_straße", "éMILE_STRAßE"},
             Case{"日本table", "日本TABLE"},
             Case{"", ""},
         }) {
        EXPECT_EQ(targetName(c.in, true), c.out) << c.in;
    }
}

TEST(TargetNameTest, WithoutUpperCaseTheNameStaysAsItIs) {
    for (const char* name : {"emp", "Job_History", "émile", "MiXeD"})
        EXPECT_EQ(targetName(name, false), name);
}

}  // namespace
}  // namespace qm::engine
