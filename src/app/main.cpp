// Program entry: the environment read once, the informational options, then the
// application, its windows in their order (the main window, whose creation runs start,
// then the shortcut builder), and the event loop. The main window's shutDown, which saves
// the settings, runs at every end.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_services.h"
#include "app/command_line.h"
#include "app/driver_environment.h"
#include "app/help_page.h"
#include "app/xdg_environment.h"
#include "batch/headless_runner.h"
#include "db/driver.h"
#include "engine/settings/run_log_path.h"
#include "platform/linux_services.h"
#include "platform/settings_file_store.h"
#include "platform/system_text.h"
#include "platform/termination_signals.h"
#include "shell/error_display.h"
#include "shell/shortcut_builder.h"
#include "shell/table_options_dialog.h"
#include "shell/wizard.h"
#include "shell/wizard_layout.h"
#include "ui/builder_window.h"
#include "ui/main_window.h"
#include "ui/qt_ui_port.h"
#include "ui/termination_watch.h"

namespace {

std::filesystem::path programFile(const char* argv0) {
    std::error_code ec;
    return qm::platform::programPath(std::filesystem::absolute(argv0, ec));
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

int printInfo(qm::app::InfoOption option, const std::filesystem::path& helpPage,
              const qm::platform::XdgEnvironment& folders) {
    std::string text;
    if (option == qm::app::InfoOption::Version) {
        text = qm::app::versionText();
    } else {
        const std::filesystem::path settings = qm::platform::defaultSettingsPath(folders);
        text = qm::app::usageText(
            settings.empty() ? "~/.config/Ferrowick/Quillmere.conf" : settings.string(),
            helpPage.string());
    }
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const qm::platform::XdgEnvironment folders =
        qm::app::xdgEnvironmentFrom(qm::platform::environmentValue);
    const std::filesystem::path helpPage =
        qm::app::helpPagePath(programFile(argv[0]).parent_path());
    if (auto option = qm::app::infoOption(argumentsOf(argc, argv)))
        return printInfo(*option, helpPage, folders);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(qm::shell::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    // Read after Qt has taken its own options (-platform, -style, ...) out of argv.
    const std::vector<std::string> args = argumentsOf(argc, argv);
    // Refused before any window exists: an unattended start has nobody to read a message
    // box, and nothing may be written, the saved settings of the end included.
    if (!args.empty()) {
        if (const auto refusal = qm::engine::runLogOverwritesSettings(args.front())) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return qm::batch::kNotStarted;
        }
    }

    qm::app::AppServices services(folders);
    qm::db::DefaultConnectionFactory connections(
        qm::app::driverOptionsFrom(qm::platform::environmentValue));
    qm::ui::QtUiPort ui;
    qm::shell::Wizard form(ui, services.services(), connections,
                           {args, qm::app::fileUrl(helpPage)});
    qm::ui::MainWindow mainWindow(form.form(),
                                  {[&form](const std::string& name) { form.click(name); },
                                   [&form](const std::string& name) { form.dblClick(name); }});
    ui.setMainWindow(&mainWindow);
    qm::shell::runGuarded(ui, [&form] { form.start(); });
    mainWindow.sync();

    // Closing the window during a run stops the run at its next check instead of letting
    // it write on unseen until the last table.
    mainWindow.setOnClose([&form] { form.closingDuringRun(); });

    qm::shell::ShortcutBuilder builderForm(ui, services.services(), programFile(argv[0]));
    qm::ui::BuilderWindow builder(
        builderForm.form(),
        {[&builderForm](const std::string& name) { builderForm.click(name); },
         [](const std::string&) {}},
        &mainWindow);
    ui.setBuilderWindow(&builder);
    form["btcreatebat"].onClick = [&builderForm, &form] { builderForm.openFrom(form); };

    qm::shell::TableOptionsDialog optionsForm(ui);
    qm::ui::BuilderWindow options(
        optionsForm.form(),
        {[&optionsForm](const std::string& name) { optionsForm.click(name); },
         [&optionsForm](const std::string& name) { optionsForm.dblClick(name); }},
        &mainWindow);
    ui.setTableOptionsWindow(&options);
    form["bttableoptions"].onClick = [&optionsForm, &form] { optionsForm.openFrom(form); };

    // SIGINT and SIGTERM end the program as Close does, settings saved; a run under way
    // first stops at its next check and writes its closing lines.
    form.setInterruptSignal(&qm::platform::terminationRequested);
    qm::ui::TerminationWatch termination([&form] {
        if (form.interrupted())
            return;
        form.interrupt();
        if (!form.runActive())
            QCoreApplication::exit(0);  // also ends a message box waiting for an answer
    });

    int rc = 0;
    if (!form.terminateRequested() && !ui.mainWindowCloseRequested()) {
        mainWindow.centreOnScreen();
        mainWindow.show();
        rc = QApplication::exec();
    }
    qm::shell::runGuarded(ui, [&form] { form.shutDown(); });
    return rc;
}
