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

#include "engine/settings/settings_file.h"
#include "platform/error.h"
#include "platform/no_desktop.h"
#include "platform/system_services.h"
#include "platform/system_text.h"
#include "platform/text_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Splits the file by hand and cuts each line at its first '=', so "QM_MYSQL_PASSWORD=a=b" gives
// the value "a=b". Lines without '=' are dropped, blanks and quotes are kept as they stand, and a
// repeated key keeps its last value.
std::map<std::string, std::string> serverValues(const std::string& envFile) {
    std::map<std::string, std::string> values;
    std::string text = qm::platform::readTextFile(qm::platform::pathFromUtf8(envFile));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line break still counts: end becomes the text's size, and start
        // then passes it, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // With CRLF line ends the '\r' would otherwise stay at the end of each value, the password
        // included.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}

// The result is the exit code: 2 for a wrong number of arguments, 1 for a qm::Error, 0 once the
// file is written. Exceptions of other types are not caught here.
int run(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::cerr << "usage: quillmere_write_settings SERVER_ENV SAMPLE_SCHEMA OUT.qmset\n";
        return 2;
    }
    try {
        // Not const, because the lookups below use operator[]: a key the file lacks gives an empty
        // setting, not an error.
        auto server = serverValues(args[0]);
        qm::engine::ConversionSettings settings;
        settings.mysql.accessMode = 0;
        settings.mysql.database = server["QM_MYSQL_DATABASE"];
        settings.mysql.port = server["QM_MYSQL_PORT"];
        settings.mysql.user = server["QM_MYSQL_USER"];
        settings.mysql.password = server["QM_MYSQL_PASSWORD"];
        settings.mysql.host = "";
        // The path goes in as given, so a relative one stays relative in the settings.
        settings.oracle.service = "sqlite:" + args[1];
        settings.oracle.user = "hr";
        settings.oracle.password = "hr-password";
        settings.existingTables = 0;
        settings.mysql.charset = "utf8mb4";
        settings.definitionsOnly = false;
        settings.skipIndexes = false;
        settings.upperCase = true;
        settings.verify = true;
        settings.allTables = true;
        qm::platform::NoClipboard clipboard;
        qm::platform::NoAddressOpener opener;
        // The bundle needs a clipboard and an opener, though only its secrets service is used
        // here. Both are declared before it so that they outlive it.
        qm::platform::SystemServices system(clipboard, opener);
        qm::engine::writeSettingsFile(
            qm::platform::pathFromUtf8(args[2]),
            qm::engine::settingsFileLines(settings, system.services.secrets));
        return 0;
    } catch (const qm::Error& e) {
        std::cerr << "Error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
// The wide entry point receives the arguments in UTF-16; run() needs them in UTF-8, since it
// passes the paths to pathFromUtf8.
int wmain(int argc, wchar_t** argv) {
    return run(qm::platform::utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
