// A main window with a scripted user and in-memory services, created as at program start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/main_form.h"
#include "support/fake_services.h"
#include "support/fake_ui.h"
#include "support/test_env.h"

namespace qm::test {

class WizardTest : public ::testing::Test {
protected:
    // Builds the window; FormCreate runs unless `create` is false.
    shell::Taaform1& makeForm(std::vector<std::string> args = {}, bool create = true) {
        form = std::make_unique<shell::Taaform1>(
            ui, fakes.services, shell::Taaform1::Options{std::move(args), kHelpUrl});
        if (create)
            form->FormCreate();
        return *form;
    }

    shell::Control& operator[](const char* name) { return (*form)[name]; }

    // Moves forward with Next until `step` is on screen.
    void goToStep(int step) {
        while (form->CurrentStep < step)
            form->btnextClick();
    }

    static constexpr const char* kHelpUrl = "file:///usr/share/quillmere/help.html";
    ScratchDir scratch;
    FakeUi ui;
    FakeServices fakes{scratch.path() / "Ferrowick"};
    std::unique_ptr<shell::Taaform1> form;
};

}  // namespace qm::test
