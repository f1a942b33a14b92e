// quillmere-batch: the unattended conversion without a window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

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
    qm::platform::NoClipboard clipboard;
    qm::platform::NoAddressOpener opener;
    qm::platform::SystemServices platformServices(clipboard, opener);
    qm::db::DefaultConnectionFactory connections;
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
    qm::db::usePackagedClientPlugins();
    return run(qm::platform::utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
