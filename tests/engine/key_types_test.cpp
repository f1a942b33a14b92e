// The one type both ends of a foreign key get when the type table maps them apart.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/schema/key_types.h"

namespace qm::engine {
namespace {

TEST(SharedKeyType, HoldsEveryValueOfEitherEnd) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<std::string> shared;
    };
    const Case cases[] = {
        {" bigint(22)", " bigint(22)", " bigint(22)"},
        // Oracle's SH: SALES.CHANNEL_ID NUMBER against CHANNELS.CHANNEL_ID NUMBER(1).
        {" bigint(22)", " decimal(1,0)", " bigint(22)"},
        {" decimal(1,0)", " bigint(22)", " bigint(22)"},
        {" decimal(18,0)", " bigint(22)", " bigint(22)"},
        // Nineteen digits are past some bigint values, and some bigints past 18 digits.
        {" decimal(19,0)", " bigint(22)", " decimal(19,0)"},
        {" decimal(10,2)", " bigint(22)", " decimal(21,2)"},
        {" int(11)", " bigint(22)", " bigint(22)"},
        {" int(11)", " decimal(10,0)", " decimal(10,0)"},
        {" int(11)", " decimal(9,0)", " int(11)"},
        {" decimal(4,0)", " decimal(6,0)", " decimal(6,0)"},
        {" decimal(6,2)", " decimal(5,3)", " decimal(7,3)"},
        {" decimal(65,0)", " decimal(10,5)", std::nullopt},
        {" varchar(10)", " varchar(40)", " varchar(10)"},
        {" DATETIME", " DATETIME(6)", " DATETIME(6)"},
        {" text", " text", std::nullopt},
        {" varchar(10)", " bigint(22)", std::nullopt},
        {" tinyblob", " tinyblob", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " /" + c.b);
        EXPECT_EQ(sharedKeyType(c.a, c.b), c.shared);
    }
}

TEST(KeyableType, TextAndBlobTypesAreKeyedByAPrefixOnly) {
    for (const char* t : {" text", " LONGTEXT", " mediumtext", " longblob", " blob", " tinyblob"})
        EXPECT_FALSE(keyableType(t)) << t;
    for (const char* t : {" varchar(255)", " bigint(22)", " decimal(4,0)", " DATETIME(6)"})
        EXPECT_TRUE(keyableType(t)) << t;
}

}  // namespace
}  // namespace qm::engine
