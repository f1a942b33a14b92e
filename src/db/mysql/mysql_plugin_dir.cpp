/*
 * Derives the plugin folder from the program's own path, not the working directory; outside
 * Windows the function does nothing.
 */
#include "db/mysql/mysql_plugin_dir.h"

#ifdef _WIN32
#include "platform/system_text.h"
#include "platform/windows_services.h"
#endif

namespace qm::db {

void usePackagedClientPlugins() {
#ifdef _WIN32
    const std::filesystem::path plugins = platform::programPath().parent_path() / "plugin";
    platform::setEnvironmentValue("MARIADB_PLUGIN_DIR", platform::utf8Of(plugins));
#endif
}

}  // namespace qm::db
