// quillmere-batch: the unattended conversion without a window. The environment is read
// here, once; the drivers and the platform services receive what it says.
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/driver_environment.h"
#include "batch/headless_runner.h"
#include "db/driver.h"
#include "db/mysql/mysql_plugin_dir.h"
#include "platform/no_desktop.h"
#include "platform/system_services.h"
#include "platform/system_text.h"
#include "platform/terminal_columns.h"
#include "platform/termination_signals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "app/xdg_environment.h"
#endif

namespace {

// True when the live progress line can be kept on stderr: a terminal, and on Windows one
// that takes the VT sequences the line is redrawn with (Windows 10 and later).
bool liveLinePossible() {
    if (!qm::platform::isTerminal(stderr))
        return false;
#ifdef _WIN32
    const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return ::GetConsoleMode(console, &mode) != 0 &&
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return true;
#endif
}

int run(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << qm::batch::headlessUsage();
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::cout << "quillmere-batch " << QUILLMERE_VERSION << '\n';
        return 0;
    }
    qm::db::DriverOptions drivers = qm::app::driverOptionsFrom(qm::platform::environmentValue);
    // --defaults-file=FILE, among the runner's options, names the only MySQL option file,
    // as it does for the mysql tools.
    if (auto file = qm::app::defaultsFileOption(args))
        drivers.mysql.defaultsFile = std::move(*file);
    qm::platform::NoClipboard clipboard;
    qm::platform::NoAddressOpener opener;
#ifdef _WIN32
    qm::platform::SystemServices platformServices(clipboard, opener);
#else
    qm::platform::SystemServices platformServices(
        clipboard, opener, qm::app::xdgEnvironmentFrom(qm::platform::environmentValue));
#endif
    qm::db::DefaultConnectionFactory connections(std::move(drivers));
    qm::platform::watchTerminationSignals();
    const bool liveLine = liveLinePossible();
    if (liveLine)
        qm::platform::watchTerminalColumns();
    return qm::batch::runHeadless(args, platformServices.services, connections, std::cout,
                                  std::cerr, &qm::platform::terminationRequested, liveLine,
                                  &qm::platform::terminalColumns);
}
}  // namespace

#ifdef _WIN32
// The arguments as the system has them (UTF-16), so that a settings file named in any
// script arrives intact; the console shows the UTF-8 the program writes.
int wmain(int argc, wchar_t** argv) {
    ::SetConsoleOutputCP(CP_UTF8);
    if (!qm::platform::environmentValue("MARIADB_PLUGIN_DIR"))
        qm::db::usePackagedClientPlugins();
    return run(qm::platform::utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
