/*
 * Turns a command line into one unattended run: leading options are taken off the front of a copy
 * of the arguments and gathered into a RunOptions, then the first argument left is run as the
 * settings file. Refusals come before the BatchRun is built, each with text on the error stream
 * and kNotStarted as the status; past them, the status is whatever the run returns. The usage text
 * is shared: the program's main prints it for --help, and the parser prints it for an unknown
 * option or when no settings file is given.
 */
#include "batch/headless_runner.h"

#include <optional>
#include <ostream>
#include <sstream>

#include "batch/batch_run.h"
#include "engine/run_plan.h"
#include "engine/settings/run_log_path.h"
#include "platform/system_text.h"
#include "platform/text.h"

namespace qm::batch {

// One fixed text with its figures written in, so a change to kMostJobs, to the ExitStatus values
// or to the options the parser accepts has to be made here by hand too.
std::string headlessUsage() {
    return "Usage: quillmere-batch [OPTIONS] SETTINGS.qmset\n"
           "\n"
           "Converts the Oracle tables named in a settings file (written by the wizard's\n"
           "\"Create Shortcut File\") into MySQL, without a window. The run log is printed\n"
           "as it goes and saved next to the settings file with the extension .log.\n"
           "Questions are answered No; messages and errors go to standard error.\n"
           "\n"
           "  --verify       compare every copied table with its source after its rows\n"
           "                 (as the settings file's verify=1 does)\n"
           "  --verify-only  copy nothing: compare the listed tables as they are in MySQL\n"
           "                 with their source\n"
           "  --defaults-file=FILE  read the MySQL options (TLS, socket, timeouts) from\n"
           "                 FILE only, instead of /etc/my.cnf, /etc/mysql/my.cnf, ~/.my.cnf\n"
           "  --jobs N       copy up to N tables at once (1 to 64), each on connections\n"
           "                 of its own, and big tables in ranges at once (overrides\n"
           "                 the settings file's jobs=N; without either, 1)\n"
           "  --ddl FILE.sql write the statements a run would send (DROP where Overwrite\n"
           "                 drops, CREATE TABLE, indexes, constraints, foreign keys) into\n"
           "                 FILE.sql instead of running; nothing is sent to MySQL\n"
           "  --check        read every listed table once and report what would not fit\n"
           "                 its MySQL column (with a type that would), what would not be\n"
           "                 carried, and the rows and bytes; nothing is written to MySQL.\n"
           "                 Exit status 0 when everything fits, 1 when something would be\n"
           "                 refused\n"
           "  --format=json  with --check: the report as JSON on standard output\n"
           "  --resume       take up the unfinished run of this settings file where it\n"
           "                 stopped, and keep a journal for the next one (as the\n"
           "                 settings file's resume=1 does; see below)\n"
           "  --quiet        no live progress line on a terminal\n"
           "\n"
           "Table options in the settings file, one a line (N: 1, 2, ...; a name with\n"
           "other characters than letters, digits, _ $ # goes in \"double quotes\"):\n"
           "  filterN=TABLE where CONDITION         copy only the rows that meet the\n"
           "                                        Oracle condition\n"
           "  leave_outN=TABLE.COLUMN               neither create, read nor verify it\n"
           "  renameN=TABLE -> NAME                 the table's MySQL name\n"
           "  renameN=TABLE.COLUMN -> NAME          a column's MySQL name\n"
           "  column_typeN=TABLE.COLUMN -> TYPE     a column's MySQL type\n"
           "  type_ruleN=ORACLE_TYPE -> TYPE        for every table, as in\n"
           "                                        type_rule1=NUMBER -> decimal(38,10)\n"
           "\n"
           "\n"
           "Surviving failures, in the settings file:\n"
           "  resume=1        keep a journal in the target database (table\n"
           "                  quillmere_journal, written with the rows it counts); a run\n"
           "                  of the same file after one that did not end takes it up:\n"
           "                  tables done are kept, unfinished ranges are copied again, a\n"
           "                  read in primary key order goes on after its last row, and\n"
           "                  the steps after the rows go on where they stopped. Refused\n"
           "                  when the settings or the tables changed since\n"
           "  max_rejects=N   set up to N refused rows a table aside in the file\n"
           "                  NAME.TABLE.rejects beside the log (LOAD DATA's format, with\n"
           "                  the source row and the server's message) and go on; one\n"
           "                  more fails the table\n"
           "\n"
           "Exit status: 0 every table converted (and equal to its source), 1 a table\n"
           "failed or differs, or an error ended the run, 2 the run could not start\n"
           "(settings file, connection, table list, a resume refused), 3 every table\n"
           "converted but rows were set aside (max_rejects).\n";
}

int runHeadless(const std::vector<std::string>& args, platform::Services& services,
                db::ConnectionFactory& connections, std::ostream& out, std::ostream& err,
                std::function<bool()> interruptRequested, bool liveProgress,
                std::function<int()> terminalColumns) {
    // A copy, because parsing erases from the front until the settings file stands first.
    std::vector<std::string> files = args;
    RunOptions options;
    bool quiet = false;
    bool json = false;
    // Parsing ends at the first argument that does not begin with "--", so options have to come
    // before the settings file; what follows the file is not looked at.
    while (!files.empty() && files.front().starts_with("--")) {
        // Copied, not referenced: valueOf and the end of the loop erase from the vector, after
        // which a reference to its front would name another argument.
        const std::string option = files.front();
        // The value of `--name VALUE` or `--name=VALUE`; "" when there is none.
        auto valueOf = [&](const std::string& name) {
            std::string value;
            if (option == name && files.size() > 1) {
                value = files[1];
                // Drops the option's name so that its value stands at the front, where the erase
                // at the end of the loop takes it. "--jobs 4 run.qmset" becomes "4 run.qmset" here
                // and "run.qmset" there.
                files.erase(files.begin());
            } else if (option != name) {
                // Skips the name and the "=": in "--jobs=4" the name has 6 characters, so the
                // value starts at index 7. The branches that call this have already matched the
                // "=" form, so that position exists.
                value = option.substr(name.size() + 1);
            }
            return value;
        };
        if (option == "--jobs" || option.starts_with("--jobs=")) {
            const std::string value = valueOf("--jobs");
            const std::optional<int> jobs = text::toInt(value);
            // The test for a missing number has to come first, since the two comparisons read the
            // optional.
            if (!jobs || *jobs < 1 || *jobs > engine::RunPlan::kMostJobs) {
                err << "Error: --jobs needs a whole number from 1 to " << engine::RunPlan::kMostJobs
                    << ", not \"" << value << "\"\n";
                return kNotStarted;
            }
            options.overrides.jobs = jobs;
        } else if (option == "--verify") {
            options.overrides.verify = true;
        } else if (option == "--verify-only") {
            // Sets the verify override as well, so --verify-only means the same with or without
            // --verify beside it.
            options.overrides.verify = true;
            options.verifyOnly = true;
        } else if (option == "--ddl" || option.starts_with("--ddl=")) {
            const std::string value = valueOf("--ddl");
            // Reached by --ddl as the last argument and by "--ddl=" with nothing after it. In
            // "--ddl run.qmset" the settings file is taken as the value, and the run is then
            // refused below because no argument is left.
            if (value.empty()) {
                err << "Error: --ddl needs the file to write the statements into\n";
                return kNotStarted;
            }
            options.ddlFile = value;
        } else if (option == "--check") {
            options.check = true;
        } else if (option == "--format=json") {
            json = true;
        } else if (option == "--format=text") {
            // Undoes an earlier --format=json: the last format given counts.
            json = false;
        } else if (option == "--resume") {
            options.overrides.resume = true;
        } else if (option == "--quiet") {
            quiet = true;
        } else if (option.starts_with("--defaults-file=") && option.size() > 16) {
            // The program's main hands the file to the MySQL driver's options.
        } else {
            // "--defaults-file=" with nothing after it also ends here, because the prefix alone is
            // 16 characters and the branch above needs more; so does the form with a space in
            // place of the "=".
            err << "Error: unknown option " << option << "\n" << headlessUsage();
            return kNotStarted;
        }
        files.erase(files.begin());
    }
    // Has to precede the uses of files.front() below, which need an element.
    if (files.empty()) {
        err << headlessUsage();
        return kNotStarted;
    }
    // Refused before anything is read or written, the saved settings of its end included.
    if (const auto refusal =
            engine::runLogOverwritesSettings(platform::pathFromUtf8(files.front()))) {
        err << "Error: " << *refusal << '\n';
        return kNotStarted;
    }
    // Tested after the loop, so that --format=json may stand before or after --check.
    if (json && !options.check) {
        err << "Error: --format=json goes with --check\n";
        return kNotStarted;
    }
    if (options.check && options.ddlFile) {
        err << "Error: --check and --ddl are two runs; give one of them\n";
        return kNotStarted;
    }
    // With JSON the standard output is the report's alone; the log goes to its file.
    std::ostringstream noLog;
    // The run gets the real output only through this pointer, while its log stream is noLog, so
    // log lines cannot land among the JSON.
    if (json)
        options.checkJson = &out;
    // The live line is drawn on the error stream, yet JSON turns it off as well, just as --quiet
    // does.
    options.liveProgress = liveProgress && !quiet && !json;
    options.terminalColumns = std::move(terminalColumns);
    // noLog is declared earlier in this function and so outlives the run that writes to it.
    BatchRun run(services, connections, json ? noLog : out, err, std::move(interruptRequested));
    return run.run(files.front(), options);
}

}  // namespace qm::batch
