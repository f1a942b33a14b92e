// A main window with a scripted user and in-memory services, created as at program start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/wizard.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/recording_factory.h"
#include "support/sample_source.h"
#include "support/test_env.h"

namespace qm::test {

class WizardTest : public ::testing::Test {
protected:
    WizardTest() {
        for (const char* table : {"JOBS", "DEPT", "EMP"}) {
            source.addTable(table, {SampleSource::number("ID")});
        }
    }

    // Builds the window; start runs unless `create` is false.
    shell::Wizard& makeForm(std::vector<std::string> args = {}, bool create = true) {
        form = std::make_unique<shell::Wizard>(ui, fakes.services, connections,
                                               shell::Wizard::Options{std::move(args), kHelpUrl});
        if (create) {
            form->start();
            fillConnectionBoxes();
        }
        return *form;
    }

    shell::Control& operator[](const char* name) { return (*form)[name]; }

    // Values that let Next pass steps 2 and 3: the sample source and a database name.
    void fillConnectionBoxes() {
        (*form)["edtservice"].text = source.service();
        (*form)["edtdatabase"].text = "quillmere";
    }

    // Moves forward with Next until `step` is on screen.
    void goToStep(int step) {
        while (form->step() < step)
            form->next();
    }

    static constexpr const char* kHelpUrl = "file:///usr/share/quillmere/help.html";
    ScratchDir scratch;
    FakeUi ui;
    FakeServices fakes{scratch.path() / "Ferrowick"};
    RecordingConnectionFactory connections;
    engine::TargetTables targetTables{fakes.clipboard};
    SampleSource source{scratch.path() / "source.sqlite"};
    std::unique_ptr<shell::Wizard> form;
};

}  // namespace qm::test
