/*
 * Builds the help and version texts and recognises the two options that ask for them. main checks
 * infoOption before it creates the QApplication, so both texts can be printed without a display.
 */
#include "app/command_line.h"

namespace qm::app {

std::string usageText(const std::string& settingsFile, const std::string& helpPage) {
    return "Usage: quillmere [SETTINGS.qmset]\n"
           "\n"
           "Copies the tables of one Oracle schema into an existing MySQL or MariaDB database.\n"
           "\n"
           "Without an argument the conversion wizard opens. With the path of a batch\n"
           "settings file (written by \"Create Shortcut File\" on the table page), the\n"
           "conversion runs unattended: the wizard is filled from the file, goes through\n"
           "every step by itself, writes the run log beside the settings file (same name,\n"
           "extension .log) and ends. Only the first argument is used.\n"
           "\n"
           "Options:\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "The wizard's last entries are kept in " +
           settingsFile +
           "\n"
           "The help page is " +
           helpPage + "\n";
}

std::string versionText() {
    // Starts from a std::string because + cannot join two plain character arrays.
    return std::string("Quillmere ") + QUILLMERE_VERSION + "\n";
}

std::optional<InfoOption> infoOption(const std::vector<std::string>& args) {
    // The list leaves out the program name, so it is empty on a plain start, and front() must not
    // be called then.
    if (args.empty())
        return std::nullopt;
    if (args.front() == "--help")
        return InfoOption::Help;
    if (args.front() == "--version")
        return InfoOption::Version;
    // Later arguments are not looked at: "run.qmset --help" ends here and goes to the wizard.
    return std::nullopt;
}

}  // namespace qm::app
