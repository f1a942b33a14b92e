// The wizard's main window as the program builds it, on in-memory services: the real
// form, the Qt view and the Qt UI port.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>

#include "shell/wizard.h"
#include "support/fake_services.h"
#include "support/recording_factory.h"
#include "ui/main_window.h"
#include "ui/qt_ui_port.h"

namespace qm::test {

class WizardWindowTest : public ::testing::Test {
protected:
    static constexpr const char* kHelpUrl = "file:///opt/quillmere/docs/help.html";

    void SetUp() override {
        window = std::make_unique<ui::MainWindow>(
            form.form(), ui::FormView::Actions{[this](const std::string& n) { form.click(n); },
                                               [this](const std::string& n) { form.dblClick(n); }});
        port.setMainWindow(window.get());
        form.start();
        window->sync();
        window->show();
    }

    // The widget of a control, which must exist and be of type T.
    template <typename T = QWidget>
    T* widget(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Puts a step on screen as Next or Back would have.
    void showStep(int step) {
        form.goToStep(step);
        window->sync();
    }

    FakeServices services;
    RecordingConnectionFactory connections;
    ui::QtUiPort port;
    shell::Wizard form{port, services.services, connections, {{}, kHelpUrl}};
    std::unique_ptr<ui::MainWindow> window;
};

}  // namespace qm::test
