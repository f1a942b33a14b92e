// quillmere-batch: the unattended conversion without a window.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "batch/headless_runner.h"
#include "db/driver.h"
#include "platform/linux_services.h"
#include "platform/termination_signals.h"

namespace {
class NoClipboard : public qm::platform::Clipboard {
public:
    void setText(const std::string&) override {}
};
class NoOpener : public qm::platform::AddressOpener {
public:
    void open(const std::string&) override {}
};
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << qm::batch::headlessUsage();
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::cout << "quillmere-batch " << QUILLMERE_VERSION << '\n';
        return 0;
    }
    NoClipboard clipboard;
    NoOpener opener;
    qm::platform::LinuxServices platformServices(clipboard, opener);
    qm::db::DefaultConnectionFactory connections;
    qm::platform::watchTerminationSignals();
    return qm::batch::runHeadless(args, platformServices.services, connections, std::cout,
                                  std::cerr, &qm::platform::terminationRequested,
                                  ::isatty(STDERR_FILENO) == 1);
}
