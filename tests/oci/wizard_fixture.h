// The wizard at program start with the fake Oracle database as its source: step 2's
// boxes hold the fake database's connect string and account, and the fake client is the
// Oracle client library. MySQL attempts go to a refusing session unless a test asks for
// the real server.
#pragma once

#include <memory>

#include "engine/target_tables.h"
#include "oci/oci_fixture.h"
#include "shell/wizard.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/recording_factory.h"

namespace qm::test {

class OciWizard {
public:
    explicit OciWizard(const std::filesystem::path& appData) : fakes(appData) {
        connections.options = fakeClientOptions();
    }

    shell::Wizard& make(const std::string& service) {
        form = std::make_unique<shell::Wizard>(
            ui, fakes.services, connections,
            shell::Wizard::Options{{}, "file:///usr/share/quillmere/help.html"});
        form->start();
        (*form)["chkconstraints"].checked = false;  // tests of it tick it themselves
        (*form)["edtservice"].text = service;
        (*form)["edtoracleusername"].text = "scott";
        (*form)["edtoraclepassword"].text = "tiger";
        (*form)["edtdatabase"].text = "quillmere";
        return *form;
    }

    shell::Control& operator[](const char* name) { return (*form)[name]; }

    // Next until `step` is on screen or Next stops moving.
    void goToStep(int step) {
        while (form->step() < step) {
            const int before = form->step();
            form->click("btnext");
            if (form->step() == before)
                return;
        }
    }

    FakeUi ui;
    FakeServices fakes;
    RecordingConnectionFactory connections;
    engine::TargetTables targetTables{fakes.clipboard};
    std::unique_ptr<shell::Wizard> form;
};

}  // namespace qm::test
