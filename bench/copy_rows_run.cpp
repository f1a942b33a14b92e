/*
 * Measures a copy or a verification in a forked child that does not exec but calls the engine
 * directly. Both public functions pass their job to measureInChild, which sends the result back as
 * one line of text through a pipe: "ok" with four numbers, or "error" with the message. The job
 * opens its connections, times the engine call and compares the last log line with the one the
 * expected row count should give. The parent reads the pipe to its end, reaps the child, adds the
 * peak memory from wait4, and either returns the figures or throws the child's message again.
 */
#include "bench/copy_rows_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/driver_environment.h"
#include "db/client_dataset.h"
#include "db/sql_connection.h"
#include "engine/copy_rows.h"
#include "engine/job_connections.h"
#include "engine/run_log.h"
#include "engine/target_tables.h"
#include "engine/verify_rows.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "support/platform_fakes.h"

namespace qm::bench {

namespace {

// Keeps the engine's log in memory, so that a job can compare the final line with the one it
// expects once the engine returns.
class LineLog final : public engine::RunLog {
public:
    void append(const std::string& line) override { lines_.push_back(line); }
    std::string last() const override { return lines_.empty() ? std::string() : lines_.back(); }
    void replaceLast(const std::string& line) override {
        // With no line to replace yet, the text becomes the first one; back() on an empty vector
        // would be undefined.
        if (lines_.empty()) {
            lines_.push_back(line);
        } else {
            lines_.back() = line;
        }
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// A run's own connections, datasets and their wiring (engine::JobConnections, as the
// window and every job have them), on an in-memory clipboard.
struct RunConnections {
    // The jobs member is built from the factory and the clipboard, so both must stay declared
    // before it: members are constructed in declaration order and destroyed in reverse.
    RunConnections(const std::filesystem::path& source, const ServerSettings& server)
        : jobs(factory, {"Database=sqlite:" + source.string()}, connectionLines(server),
               clipboard) {}
    // The drivers' options as the programs take them from the environment, so that
    // QUILLMERE_APPLY_PATH=insert measures the INSERT path.
    db::DefaultConnectionFactory factory{app::driverOptionsFrom(platform::environmentValue)};
    platform::MemoryClipboard clipboard;
    engine::JobConnections jobs;
};

// Runs in the child; there is no window to process events.
CopyRowsMeasurement copyInChild(const std::filesystem::path& source, const std::string& sourceTable,
                                const ServerSettings& server, const std::string& table,
                                int64_t expectedRows) {
    RunConnections run(source, server);
    engine::JobConnections& c = run.jobs;
    engine::CopyContext context{c.tables, {}, {}, c.refusal};

    LineLog log;
    log.append("Insert table " + sourceTable);  // as the run writes it first
    std::optional<std::string> failure;
    CopyRowsMeasurement result;
    // Read after the connections object is built and before the clock starts, so reading /proc
    // does not count in the measured time.
    result.startRssKb = residentKb();
    measureInto(result.run, server.pid, [&] {
        failure = engine::copyRows(c.oracledata, c.mysqldata, sourceTable, table, log, context);
    });
    if (failure)
        throw std::runtime_error("CopyRows failed: " + *failure);
    // No reported failure is not enough: the last progress line must also be exactly the one for
    // expectedRows, so a copy that stopped at 900 of 1000 rows throws instead of giving a figure.
    const std::string expected = engine::progressLine(sourceTable, expectedRows);
    if (log.last() != expected) {
        throw std::runtime_error("CopyRows ended with \"" + log.last() + "\" instead of \"" +
                                 expected + "\"");
    }
    return result;
}

// Runs in the child: the verification of a copied table, on connections opened as the
// wizard opens them.
CopyRowsMeasurement verifyInChild(const std::filesystem::path& source,
                                  const std::string& sourceTable, const ServerSettings& server,
                                  const std::string& table, int64_t expectedRows) {
    RunConnections run(source, server);
    engine::JobConnections& c = run.jobs;
    LineLog log;
    std::optional<std::string> failure;
    CopyRowsMeasurement result;
    result.startRssKb = residentKb();
    measureInto(result.run, server.pid, [&] {
        failure = engine::verifyTable(
            {c.oracle.session(), c.mysql.session(), sourceTable, table, false}, log, {});
    });
    if (failure)
        throw std::runtime_error("the verification found: " + *failure);
    // The finished table's line is the progress line with this ending, so both the row count and
    // the completion are checked in one comparison.
    const std::string expected = engine::verifyProgressLine(sourceTable, expectedRows) + "...Done";
    if (log.last() != expected) {
        throw std::runtime_error("the verification ended with \"" + log.last() +
                                 "\" instead of \"" + expected + "\"");
    }
    return result;
}

using Job = CopyRowsMeasurement (*)(const std::filesystem::path&, const std::string&,
                                    const ServerSettings&, const std::string&, int64_t);

CopyRowsMeasurement measureInChild(Job job, const std::filesystem::path& source,
                                   const std::string& sourceTable, const ServerSettings& server,
                                   const std::string& table, int64_t expectedRows);

// A write may take only part of the text: if 4 of 10 bytes go out, done becomes 4 and the next
// call offers the remaining 6.
void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the parent is gone; nothing left to tell
        done += static_cast<size_t>(n);
    }
}

// Reads until read returns 0, which happens only when every copy of the pipe's write end is
// closed; an error other than EINTR also ends the loop, with the text so far.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Closes the file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Setting -1 makes a second call harmless, so the destructor does not close a number that may
    // since belong to another file.
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

CopyRowsMeasurement measureInChild(Job job, const std::filesystem::path& source,
                                   const std::string& sourceTable, const ServerSettings& server,
                                   const std::string& table, int64_t expectedRows) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    // Whatever sits in the stdio buffers would otherwise be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        readEnd.reset();
        int status = 0;
        std::ostringstream answer;
        try {
            const CopyRowsMeasurement r = job(source, sourceTable, server, table, expectedRows);
            // Seventeen significant digits are enough for a double to come back from text
            // unchanged.
            answer.precision(17);
            answer << "ok " << r.run.seconds << ' ' << r.startRssKb << ' ' << r.run.cpu.client
                   << ' ' << r.run.cpu.server;
        } catch (const std::exception& e) {
            answer << "error " << e.what();
            status = 1;
        }
        writeAll(writeEnd.get(), answer.str());
        writeEnd.reset();
        // No exit handlers or destructors of the parent's objects in the child.
        ::_exit(status);
    }
    // The parent must give up its own write end before reading, or readAll would never see the end
    // of the pipe.
    writeEnd.reset();
    // Reading comes before waiting: a child whose answer did not fit the pipe's buffer would block
    // in write while the parent blocked in wait4.
    const std::string answer = readAll(readEnd.get());
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    }
    // Tested before the exit status, because a child that reports an error also exits with 1 and
    // its message would be lost to the general one below.
    if (answer.starts_with("error "))
        throw std::runtime_error(answer.substr(6));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !answer.starts_with("ok ")) {
        throw std::runtime_error(
            "the measured process ended abnormally" +
            std::string(WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")"
                                            : ""));
    }
    CopyRowsMeasurement m;
    // The order must match the one the child writes: "ok 2.5 20480 1.25 0.5" gives 2.5 seconds,
    // 20480 kB at the start, 1.25 client and 0.5 server processor seconds.
    std::istringstream in(answer.substr(3));
    in >> m.run.seconds >> m.startRssKb >> m.run.cpu.client >> m.run.cpu.server;
    // The child does not send a row count; its job has already matched the log against this
    // number.
    m.run.rows = expectedRows;
    m.peakRssKb = usage.ru_maxrss;
    return m;
}

}  // namespace

CopyRowsMeasurement measureCopyRows(const std::filesystem::path& source,
                                    const std::string& sourceTable, const ServerSettings& server,
                                    const std::string& table, int64_t expectedRows) {
    return measureInChild(&copyInChild, source, sourceTable, server, table, expectedRows);
}

CopyRowsMeasurement measureVerify(const std::filesystem::path& source,
                                  const std::string& sourceTable, const ServerSettings& server,
                                  const std::string& table, int64_t expectedRows) {
    return measureInChild(&verifyInChild, source, sourceTable, server, table, expectedRows);
}

}  // namespace qm::bench
