// Where the MySQL client looks for its authentication plugins.
#pragma once

namespace qm::db {

// On Windows the plugins ship in the folder `plugin` beside the program: this points the
// client there (through MARIADB_PLUGIN_DIR, the client library's own setting). The
// programs call it at their start unless MARIADB_PLUGIN_DIR already names a folder.
// Elsewhere the system's client library knows its own folder and nothing is changed.
void usePackagedClientPlugins();

}  // namespace qm::db
