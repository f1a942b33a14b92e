// Text in the national character set, and LOB text, from a database whose own character
// set is not Unicode: the usual reason a schema has NVARCHAR2 columns. Read without the
// national form, or in a character set left to NLS_LANG, every character the narrower
// set lacks would arrive as '?' without an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oci/all_types.h"
#include "oci/oci_fixture.h"
#include "support/sample_source.h"
#include "support/scoped_env.h"

namespace qm::test {
namespace {

using db::Value;
using Row = std::vector<Value>;

const std::string kGreek = "Ωμέγα ✓ 東京";

class NationalTextTest : public OciTest {
protected:
    void SetUp() override {
        OciTest::SetUp();
        db.setCharacterSet("WE8MSWIN1252");
        db.addTable("NATIONAL", {{"ID", "NUMBER(10)"},
                                 {"NV", "NVARCHAR2(20)"},
                                 {"NC", "NCHAR(12)"},
                                 {"NCL", "NCLOB"},
                                 {"V", "VARCHAR2(20)"},
                                 {"CL", "CLOB"}});
        db.exec("insert into NATIONAL values(1, " + sqlQuote(kGreek) + ", " + sqlQuote(kGreek) +
                ", " + sqlQuote(repeatText(kGreek, 300)) + ", 'plain', 'plain')");
    }
    void releaseAll() override { session.reset(); }

    std::unique_ptr<db::SourceSession> session;
};

TEST_F(NationalTextTest, NationalColumnsArriveIntactFromANarrowDatabase) {
    session = connect();
    EXPECT_EQ(readAll(*session, "select NV, NC, NCL, V from NATIONAL"),
              (std::vector<Row>{{Value::text(kGreek), Value::text(kGreek + "  "),
                                 Value::text(repeatText(kGreek, 300)), Value::text("plain")}}));
}

// The LOB text is asked for in AL32UTF8 by name; NLS_LANG naming a narrower set changes
// nothing.
TEST_F(NationalTextTest, LobTextIgnoresTheCharacterSetOfNlsLang) {
    ScopedEnv lang("NLS_LANG", "AMERICAN_AMERICA.WE8MSWIN1252");
    db.exec("update NATIONAL set CL = " + sqlQuote("CLOB " + kGreek));
    session = connect();
    EXPECT_EQ(
        readAll(*session, "select CL, NCL from NATIONAL"),
        (std::vector<Row>{{Value::text("CLOB " + kGreek), Value::text(repeatText(kGreek, 300))}}));
}

}  // namespace
}  // namespace qm::test
