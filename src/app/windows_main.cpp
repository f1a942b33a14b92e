// Program entry on Windows: the same order as on Linux (the informational options, the
// main window, whose creation runs start, then the shortcut builder, and the message
// loop), with the Win32 windows. The main window's shutDown, which saves the settings,
// runs at every end.
#include <windows.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver_environment.h"
#include "app/help_page.h"
#include "batch/headless_runner.h"
#include "db/driver.h"
#include "db/mysql/mysql_plugin_dir.h"
#include "engine/settings/run_log_path.h"
#include "platform/system_text.h"
#include "platform/termination_signals.h"
#include "platform/windows_address_opener.h"
#include "platform/windows_clipboard.h"
#include "platform/windows_services.h"
#include "platform/windows_wide.h"
#include "shell/error_display.h"
#include "shell/shortcut_builder.h"
#include "shell/table_options_dialog.h"
#include "shell/wizard.h"
#include "shell/wizard_layout.h"
#include "winui/font_cache.h"
#include "winui/form_window.h"
#include "winui/win_ui_port.h"

namespace {

// A window program has no console of its own: text goes to the handle it was given
// (a pipe or file when redirected), else to the console of the program that started it.
void writeTo(DWORD which, const std::string& text) {
    HANDLE out = ::GetStdHandle(which);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        out = ::GetStdHandle(which);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(out, &mode)) {
        const std::wstring wide = qm::platform::wideOf(text);
        ::WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

std::string infoText(qm::app::InfoOption option, const std::filesystem::path& helpPage) {
    if (option == qm::app::InfoOption::Version)
        return qm::app::versionText();
    return qm::app::usageText(R"(HKEY_CURRENT_USER\SOFTWARE\Ferrowick\Quillmere)",
                              qm::platform::utf8Of(helpPage));
}

// How often the program looks for a console's request to end (Ctrl+C, closing it).
constexpr UINT kTerminationPollMs = 200;

int run(const std::vector<std::string>& args) {
    const std::filesystem::path program = qm::platform::programPath();
    const std::filesystem::path helpPage = qm::app::helpPagePath(program.parent_path());
    if (auto option = qm::app::infoOption(args)) {
        writeTo(STD_OUTPUT_HANDLE, infoText(*option, helpPage));
        return 0;
    }
    // Refused before any window exists: an unattended start has nobody to read a message
    // box, and nothing may be written, the saved settings of the end included.
    if (!args.empty()) {
        if (const auto refusal = qm::engine::runLogOverwritesSettings(args.front())) {
            writeTo(STD_ERROR_HANDLE, *refusal + "\n");
            return qm::batch::kNotStarted;
        }
    }
    if (!qm::platform::environmentValue("MARIADB_PLUGIN_DIR"))
        qm::db::usePackagedClientPlugins();

    qm::platform::WindowsClipboard clipboard;
    qm::platform::ShellAddressOpener opener;
    qm::platform::WindowsServices services(clipboard, opener);
    qm::db::DefaultConnectionFactory connections(
        qm::app::driverOptionsFrom(qm::platform::environmentValue));
    qm::winui::FontCache fonts;
    qm::winui::WinUiPort ui;
    qm::shell::Wizard form(ui, services.services, connections, {args, qm::app::fileUrl(helpPage)});
    qm::winui::FormWindow mainWindow(form.form(),
                                     {[&form](const std::string& name) { form.click(name); },
                                      [&form](const std::string& name) { form.dblClick(name); }},
                                     fonts);
    ui.setMainWindow(&mainWindow);
    qm::shell::runGuarded(ui, [&form] { form.start(); });
    mainWindow.sync();

    // Closing the window during a run stops the run at its next check instead of letting
    // it write on unseen until the last table.
    mainWindow.setOnClose([&form, &ui] {
        form.closingDuringRun();
        ui.closeMainWindow();
    });

    // Signing out or shutting down during a run would cut it off with its log unfinished:
    // the run is stopped as Ctrl+C stops it (closing lines, log, then the window closes)
    // and the session waits for it. Without a run the settings are saved before the end.
    mainWindow.setSessionEnd(
        [&form] {
            if (!form.runActive())
                return true;
            form.interrupt();
            return false;
        },
        [&form, &ui] { qm::shell::runGuarded(ui, [&form] { form.shutDown(); }); });

    qm::shell::ShortcutBuilder builderForm(ui, services.services, program);
    qm::winui::FormWindow builder(
        builderForm.form(),
        {[&builderForm](const std::string& name) { builderForm.click(name); },
         [](const std::string&) {}},
        fonts, mainWindow.handle());
    builder.setOnClose([&ui] { ui.closeBuilder(); });
    ui.setBuilderWindow(&builder);
    form["btcreatebat"].onClick = [&builderForm, &form] { builderForm.openFrom(form); };

    qm::shell::TableOptionsDialog optionsForm(ui);
    qm::winui::FormWindow options(
        optionsForm.form(),
        {[&optionsForm](const std::string& name) { optionsForm.click(name); },
         [&optionsForm](const std::string& name) { optionsForm.dblClick(name); }},
        fonts, mainWindow.handle());
    options.setOnClose([&ui] { ui.closeTableOptions(); });
    ui.setTableOptionsWindow(&options);
    form["bttableoptions"].onClick = [&optionsForm, &form] { optionsForm.openFrom(form); };

    // A console's Ctrl+C or close ends the program as Close does, settings saved; a run
    // under way first stops at its next check and writes its closing lines.
    qm::platform::watchTerminationSignals();
    form.setInterruptSignal(&qm::platform::terminationRequested);
    static qm::shell::Wizard* watched = &form;
    const UINT_PTR poll =
        ::SetTimer(nullptr, 0, kTerminationPollMs, [](HWND, UINT, UINT_PTR, DWORD) {
            if (qm::platform::terminationRequested() && !watched->interrupted())
                watched->interrupt();
        });

    int rc = 0;
    if (!form.terminateRequested() && !ui.mainWindowCloseRequested()) {
        mainWindow.centre();
        mainWindow.show();
        rc = ui.run();
    }
    if (poll != 0)
        ::KillTimer(nullptr, poll);
    qm::shell::runGuarded(ui, [&form] { form.shutDown(); });
    return rc;
}

}  // namespace

// The command line in UTF-16, so that a settings file named in any script arrives intact.
// Nothing may leave the program unreported: a window the system refused to create ends it
// with a message, not a silent crash.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return run(qm::platform::utf8Arguments(__argc, __wargv));
    } catch (const std::exception& e) {
        const std::wstring text = qm::platform::wideOf(e.what());
        ::MessageBoxW(nullptr, text.c_str(), L"Quillmere 4.0", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        writeTo(STD_ERROR_HANDLE, std::string(e.what()) + "\n");
        return 1;
    }
}
