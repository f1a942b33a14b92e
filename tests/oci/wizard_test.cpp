// Steps 2 and 4 of the wizard on the Oracle driver, with and without a client library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oci/wizard_fixture.h"

namespace qm::test {
namespace {

class OracleStepsTest : public OciTest {
protected:
    void SetUp() override {
        OciTest::SetUp();
        // Added in the reverse of the order the table list must show, so a list in insertion order
        // would fail.
        for (const char* table : {"JOBS", "EMP", "DEPT"})
            db.addTable(table, {{"ID", "NUMBER(4)"}});
        wizard.make(service());
    }
    // Destroys the wizard while the fakes and the connection factory it was built on still exist.
    void releaseAll() override { wizard.form.reset(); }

    OciWizard wizard{scratch.path() / "Ferrowick"};
};

TEST_F(OracleStepsTest, StepsTwoToFourListTheUsersTables) {
    wizard.goToStep(5);
    // goToStep returns quietly when Next stops moving, so the step has to be checked here; the
    // first error shown then says why.
    ASSERT_EQ(wizard.form->step(), 5) << (wizard.ui.errors.empty() ? "" : wizard.ui.errors[0]);
    EXPECT_EQ(wizard["availabletables"].items, (std::vector<std::string>{"DEPT", "EMP", "JOBS"}));
    EXPECT_TRUE(wizard.ui.errors.empty());
}

TEST_F(OracleStepsTest, ARefusedLogonKeepsStepTwoWithTheClientsMessage) {
    wizard.goToStep(2);
    // make() filled in an account that works, so the password alone makes this logon fail.
    wizard["edtoraclepassword"].text = "wrong";
    wizard.form->click("btnext");
    EXPECT_EQ(wizard.form->step(), 2);
    EXPECT_FALSE(wizard.form->oracleconn.connected());
    EXPECT_EQ(wizard.ui.errors,
              (std::vector<std::string>{"ORA-01017: invalid username/password; logon denied."}));
}

TEST_F(OracleStepsTest, WithoutAClientLibraryStepTwoShowsWhatToInstallAndLaterRecovers) {
    if (realClientInstalled())
        GTEST_SKIP() << "an Oracle client is installed on this machine";
    wizard.goToStep(2);
    // A copy, because the second click needs the working options back after they are overwritten.
    // The form stays the same throughout, so recovery depends on the options being looked up again
    // at that attempt.
    const db::OracleOptions found = wizard.connections.options.oracle;
    {
        wizard.connections.options.oracle = {(scratch.path() / "no-client").string(), ""};
        wizard.form->click("btnext");
        EXPECT_EQ(wizard.form->step(), 2);
        ASSERT_EQ(wizard.ui.errors.size(), 1u);
        const std::string& shown = wizard.ui.errors[0];
        EXPECT_TRUE(shown.starts_with("The Oracle client library could not be loaded")) << shown;
        EXPECT_NE(shown.find("no-client"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Instant Client 19 or later"), std::string::npos) << shown;
    }
    wizard.connections.options.oracle = found;
    wizard.form->click("btnext");  // the client is found again
    EXPECT_EQ(wizard.form->step(), 3);
    // Still the one message from the failed attempt; the successful one adds none.
    EXPECT_EQ(wizard.ui.errors.size(), 1u);
}

}  // namespace
}  // namespace qm::test
