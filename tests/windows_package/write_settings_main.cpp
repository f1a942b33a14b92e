// Writes a settings file for the package test the way the shortcut builder writes one on
// Windows: through the batch settings writer, the passwords protected by the system's
// protector (DPAPI) for the user running it.
//
//   quillmere_write_settings SERVER_ENV SAMPLE_SCHEMA OUT.qmset
//
// SERVER_ENV is the server.env of scripts/mysql-server.sh (QM_MYSQL_* lines).
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "batch/settings_file.h"
#include "platform/error.h"
#include "platform/no_desktop.h"
#include "platform/system_services.h"
#include "platform/system_text.h"
#include "platform/text_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Only the first '=' splits a line, so "QM_MYSQL_DATABASE=a=b" gives the value "a=b". Lines
// without '=' are dropped, a repeated key keeps its last value, and quotes and spaces stay in the
// value.
std::map<std::string, std::string> serverValues(const std::string& envFile) {
    std::map<std::string, std::string> values;
    std::string text = qm::platform::readTextFile(qm::platform::pathFromUtf8(envFile));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts: it runs to the end of the text, and start
        // then lands past the end and stops the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // With CRLF line ends the '\r' would otherwise stay in the value, turning a port into
        // "3306\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}

// The result is the exit code: 2 for a wrong argument count, 1 when a qm::Error stops the work, 0
// once the file is written.
int run(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::cerr << "usage: quillmere_write_settings SERVER_ENV SAMPLE_SCHEMA OUT.qmset\n";
        return 2;
    }
    try {
        // Not const, because operator[] is used below: a key the file lacks gives an empty
        // setting, not an error.
        auto server = serverValues(args[0]);
        qm::batch::BatchSettings settings;
        settings.accessmode = "0";
        settings.mysqldatabase = server["QM_MYSQL_DATABASE"];
        settings.port = server["QM_MYSQL_PORT"];
        settings.mysqlu = server["QM_MYSQL_USER"];
        settings.mysqlp = server["QM_MYSQL_PASSWORD"];
        settings.host = "";
        settings.oracleh = "sqlite:" + args[1];
        settings.oracleu = "hr";
        settings.oraclep = "hr-password";
        settings.processtable = "0";
        settings.character_set = "utf8mb4";
        settings.tabledefonly = "0";
        settings.skipindex = "0";
        settings.nameuppercase = "1";
        settings.verify = "1";
        settings.alltables = "1";
        qm::platform::NoClipboard clipboard;
        qm::platform::NoAddressOpener opener;
        qm::platform::SystemServices system(clipboard, opener);
        // The lines are built before writeSettingsFile is entered, so an error while building them
        // leaves OUT.qmset untouched.
        qm::batch::writeSettingsFile(
            qm::platform::pathFromUtf8(args[2]),
            qm::batch::settingsFileLines(settings, system.services.secrets));
        return 0;
    } catch (const qm::Error& e) {
        std::cerr << "Error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return run(qm::platform::utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    // The program's own name is skipped, since run counts just the three real arguments.
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
