// A fake Oracle database with user SCOTT, the wizard on the fake client, and the real MySQL
// (MariaDB) server of the tests: the base of the tests that convert through the OCI driver.
#pragma once

#include <gtest/gtest.h>

#include "oci/wizard_fixture.h"
#include "support/mysql_server.h"

namespace qm::test {

class OciToMySqlTest : public MySqlServer {
protected:
    void SetUp() override {
        MySqlServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FakeClient::get().reset();
        db.addUser("SCOTT", "tiger");
        wizard.connections.realMySql = true;
    }

    void TearDown() override {
        wizard.form.reset();
        EXPECT_EQ(FakeClient::get().liveHandles(), 0) << "OCI handles still alive";
        EXPECT_EQ(FakeClient::get().leakedHandles(), 0) << "OCI handles left to their parent";
        MySqlServer::TearDown();
    }

    // A new wizard whose steps 2 and 3 name the fake Oracle and the test MySQL server.
    shell::Wizard& connectedWizard() {
        shell::Wizard& form = wizard.make(db.file().string());
        wizard["edtdatabase"].text = database();
        wizard["edtname"].text = server().user;
        wizard["edtpassword"].text = server().password;
        wizard["edtport"].text = server().port;
        form.form().setItemIndex("accessmode", 0);
        return form;
    }

    ScratchDir scratch;
    FakeOracleDb db{scratch.path() / "fake-oracle.sqlite"};
    OciWizard wizard{scratch.path() / "Ferrowick"};
};

}  // namespace qm::test
