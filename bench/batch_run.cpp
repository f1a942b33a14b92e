/*
 * Turns server details and run options into a settings file, runs the program on it as a child
 * process and gathers time, processor use, memory and the tables copied in ranges into one result.
 * measureBatch drives the other functions: it writes the settings, brackets the child with a
 * reading of the server's processor time, and looks at output and log only once the child has
 * ended. Both lie beside the settings file and differ from it only in the extension.
 */
#include "bench/batch_run.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "bench/child_process.h"
#include "bench/cpu_meter.h"

namespace qm::bench {

std::vector<std::string> batchSettingsLines(const ServerSettings& server,
                                            const BatchSettings& settings) {
    std::vector<std::string> lines = {
        "accessmode=1",
        "mysqldatabase=" + server.database,
        "port=" + std::to_string(server.port),
        "mysqlu=" + server.user,
        "mysqlp=" + server.password,
        "host=" + server.host,
        "oracleh=sqlite:" + settings.source.string(),
        "oracleu=bench",
        "oraclep=",
        "processtable=" + std::to_string(static_cast<int>(settings.existing)),
        "character_set=utf8mb4",
        "tabledefonly=0",
        "skipindex=0",
        "nameuppercase=1",
        "verify=0",
        "alltables=1",
    };
    // Optional lines are added only when asked for, so their absence leaves the choice to the
    // program.
    if (settings.splitRows)
        lines.push_back("split_rows=" + std::to_string(*settings.splitRows));
    if (settings.constraints)
        lines.push_back("constraints=1");
    return lines;
}

void writeBatchSettingsFile(const std::filesystem::path& file, const ServerSettings& server,
                            const BatchSettings& settings) {
    // Opening an existing file would keep its old mode and owner; removing it first makes the
    // stream create a new one. A missing file is no error here.
    std::filesystem::remove(file);
    std::ofstream out(file, std::ios::binary);
    // Made owner-only before the password is in it.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const std::string& line : batchSettingsLines(server, settings))
        out << line << "\r\n";
    // Closing flushes what is still buffered, so a write that fails only now is seen by the test
    // below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string tablesCut(const std::filesystem::path& log) {
    // The program's own line: "Table SALES is copied in 8 ranges of its key SALE_ID at once".
    static const std::regex line(R"(^Table (.+) is copied in ([0-9]+) ranges of .* at once\r?$)");
    std::ifstream in(log, std::ios::binary);
    std::string text;
    std::string cut;
    std::smatch match;
    while (std::getline(in, text)) {
        // getline leaves the CR of a CR LF line in `text`, which the pattern's optional CR takes.
        // The example line above adds "SALES 8".
        if (!std::regex_match(text, match, line))
            continue;
        if (!cut.empty())
            cut += ", ";
        cut += match[1].str() + " " + match[2].str();
    }
    return cut;
}

BatchMeasurement measureBatch(const std::filesystem::path& program,
                              const std::filesystem::path& settingsFile,
                              const ServerSettings& server, const BatchSettings& settings, int jobs,
                              int64_t rows) {
    writeBatchSettingsFile(settingsFile, server, settings);
    std::vector<std::string> argv = {program.string()};
    if (jobs != 1) {
        argv.push_back("--jobs");
        argv.push_back(std::to_string(jobs));
    }
    argv.push_back(settingsFile.string());
    // replace_extension changes the path it is called on, hence the copy: "run.qmset" gives
    // "run.out".
    const std::filesystem::path output =
        std::filesystem::path(settingsFile).replace_extension(".out");

    const CpuMeter serverCpu(server.pid);
    const ChildRun child = runChild(argv, output);
    const CpuSeconds cpu = serverCpu.elapsed();

    BatchMeasurement m;
    std::string command;
    for (size_t i = 1; i < argv.size(); ++i)
        command += " " + argv[i];
    // Status 2 alone could be another failure, so the output must also name the option. With one
    // job the option is not passed and the question cannot arise.
    if (child.exitStatus == 2 && jobs != 1) {
        std::ifstream in(output);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (text.find("unknown option --jobs") != std::string::npos) {
            m.jobsRefused = true;
            return m;
        }
    }
    if (!child.succeeded()) {
        throw std::runtime_error("quillmere-batch" + command + " ended with " + child.ending() +
                                 "; the end of its output (" + output.string() + "):\n" +
                                 lastLines(output, 20));
    }
    m.run.rows = rows;
    m.run.seconds = child.seconds;
    m.run.cpu.client = child.cpuSeconds;
    m.run.cpu.server = cpu.server;
    m.forkRssKb = child.forkRssKb;
    // A child starts with its parent's pages: with 65536 KB at the fork, a peak of 65536 says
    // nothing about the program, while 90000 is its own.
    m.peakRssKb = child.peakRssKb > child.forkRssKb ? child.peakRssKb : 0;
    m.cut = tablesCut(std::filesystem::path(settingsFile).replace_extension(".log"));
    return m;
}

}  // namespace qm::bench
