/*
 * Builds the database drivers' options from environment variables, read through a lookup the
 * caller supplies, and separately finds an option file named on the command line. The MySQL
 * settings checked here share one slot for an error message: a bad value leaves the default in
 * use, and the first message is kept for the connections to report.
 */
#include "app/driver_environment.h"

#include "platform/system_text.h"
#include "platform/text.h"

namespace qm::app {

namespace {

constexpr std::string_view kDefaultsFileOption = "--defaults-file=";

// Unset and empty are treated alike, so an empty variable never becomes an empty path.
std::optional<std::filesystem::path> pathOrNone(const std::optional<std::string>& value) {
    if (!value || value->empty())
        return std::nullopt;
    return platform::pathFromUtf8(*value);
}

// The rows' way from QUILLMERE_APPLY_PATH; the message of a value that is none.
db::ApplyPath applyPathFrom(const std::optional<std::string>& value,
                            std::optional<std::string>& invalid) {
    const std::string path = value.value_or("");
    if (path.empty() || path == "auto")
        return db::ApplyPath::Auto;
    if (path == "insert")
        return db::ApplyPath::Insert;
    if (path == "load-data")
        return db::ApplyPath::LoadData;
    // An earlier message is not overwritten. The comparison is exact, so "Insert" with a capital
    // is refused as well; Auto then stands in for it.
    if (!invalid)
        invalid = "QUILLMERE_APPLY_PATH '" + path + "' is not one of auto, insert, load-data";
    return db::ApplyPath::Auto;
}

// Whole seconds, 1 or more, from the variable `name`; `fallback` when it is unset or empty.
unsigned secondsFrom(const EnvironmentLookup& environment, const char* name, unsigned fallback,
                     std::optional<std::string>& invalid) {
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty())
        return fallback;
    // Text that gives no number and numbers below 1 are refused alike: "0" and "-5" both leave the
    // fallback in place. The test also keeps the cast below from wrapping a negative number into a
    // huge wait.
    const std::optional<int> n = text::toInt(*value);
    if (!n || *n < 1) {
        if (!invalid)
            invalid = std::string(name) + " '" + *value + "' is not a whole number of seconds";
        return fallback;
    }
    return static_cast<unsigned>(*n);
}

}  // namespace

db::DriverOptions driverOptionsFrom(const EnvironmentLookup& environment) {
    db::DriverOptions options;
    db::MySqlOptions& mysql = options.mysql;
    mysql.defaultsFile = pathOrNone(environment("QUILLMERE_MYSQL_DEFAULTS_FILE"));
#ifdef _WIN32
    mysql.homeFolder = pathOrNone(environment("USERPROFILE"));
    if (const std::optional<std::string> windows = environment("WINDIR"))
        mysql.windowsFolder = platform::pathFromUtf8(*windows);
#else
    mysql.homeFolder = pathOrNone(environment("HOME"));
#endif
    // Checked in this order: the first value that cannot be taken is the one reported.
    mysql.applyPath = applyPathFrom(environment("QUILLMERE_APPLY_PATH"), mysql.invalidSetting);
    // The member's present value is passed as the fallback, so the default set in the options' own
    // type survives an unset variable and is not repeated here.
    mysql.waits.lockWaitSeconds = secondsFrom(environment, "QUILLMERE_MYSQL_LOCK_WAIT",
                                              mysql.waits.lockWaitSeconds, mysql.invalidSetting);
    mysql.waits.networkSeconds = secondsFrom(environment, "QUILLMERE_MYSQL_NETWORK_TIMEOUT",
                                             mysql.waits.networkSeconds, mysql.invalidSetting);
    options.oracle.clientLibrary = environment("QUILLMERE_ORACLE_CLIENT").value_or("");
    options.oracle.oracleHome = environment("ORACLE_HOME").value_or("");
    return options;
}

std::optional<std::filesystem::path> defaultsFileOption(const std::vector<std::string>& args) {
    std::optional<std::filesystem::path> file;
    // The scan ends at the first argument without leading dashes: in "--defaults-file=a run.conf
    // --defaults-file=b" only a is seen. Among the options before that point a later file replaces
    // an earlier one, but one with nothing after the equals sign is passed over.
    for (size_t i = 0; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& option = args[i];
        // Without this step the value, such as the 4 of "--jobs 4", would end the scan and hide
        // the options after it. If --jobs comes last, the index passes the end and the loop's test
        // stops it.
        if (option == "--jobs")
            ++i;  // its value
        else if (option.starts_with(kDefaultsFileOption) &&
                 option.size() > kDefaultsFileOption.size())
            file = platform::pathFromUtf8(option.substr(kDefaultsFileOption.size()));
    }
    return file;
}

}  // namespace qm::app
