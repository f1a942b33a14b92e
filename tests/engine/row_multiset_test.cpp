// The multiset of row hashes that rows without a usable key are matched in: each row found
// takes one occurrence, and a bound on its size is kept.
#include <gtest/gtest.h>

#include "engine/row_multiset.h"
#include "platform/error.h"

namespace qm::test {
namespace {

using engine::rowHash;

TEST(RowMultiset, EachOccurrenceIsFoundOnce) {
    engine::RowMultiset rows(10);
    for (const char* row : {"b", "a", "b", "c"})
        ASSERT_TRUE(rows.add(rowHash(row)));
    rows.seal();
    EXPECT_EQ(rows.left(), 4u);
    EXPECT_TRUE(rows.take(rowHash("b")));
    EXPECT_TRUE(rows.take(rowHash("b")));
    EXPECT_FALSE(rows.take(rowHash("b"))) << "there were two";
    EXPECT_FALSE(rows.take(rowHash("d"))) << "never there";
    EXPECT_TRUE(rows.take(rowHash("a")));
    EXPECT_EQ(rows.left(), 1u);
    EXPECT_TRUE(rows.take(rowHash("c")));
    EXPECT_EQ(rows.left(), 0u);
}

TEST(RowMultiset, KeepsItsBoundAndItsOrderOfUse) {
    engine::RowMultiset rows(2);
    EXPECT_TRUE(rows.add(rowHash("a")));
    EXPECT_TRUE(rows.add(rowHash("a")));
    EXPECT_FALSE(rows.add(rowHash("b")));
    EXPECT_THROW(rows.take(rowHash("a")), Error) << "not sealed yet";
    rows.seal();
    EXPECT_EQ(rows.left(), 2u);
    EXPECT_FALSE(rows.take(rowHash("b"))) << "was not taken in";
    EXPECT_THROW(rows.add(rowHash("c")), Error) << "sealed";
}

}  // namespace
}  // namespace qm::test
