// The unattended program's runner, in this process, against the throwaway MariaDB server
// and the fixture's sample source: settings written, the runner started with its options,
// its output streams and log file read back.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/headless_runner.h"
#include "batch_server_fixture.h"
#include "support/recording_factory.h"

namespace qm::test {

class HeadlessServerTest : public BatchServerTest {
protected:
    void SetUp() override {
        BatchServerTest::SetUp();
        connections.realMySql = true;
    }

    // Writes `s` and the `extra` lines as the settings file and runs the runner with `args`
    // before the file's name; its exit status. The streams hold this run's output only.
    int runBatch(const engine::ConversionSettings& s, std::vector<std::string> args = {},
                 const Lines& extra = {}) {
        writeSettings(s, fakes.secrets, extra);
        args.push_back(settingsPath.string());
        out.str("");
        err.str("");
        return batch::runHeadless(args, fakes.services, connections, out, err);
    }
    std::string log() { return fileBytes(logPath); }

    // An option file for the mariadb client that reaches this test's server, readable by
    // its owner only; `extra` lines go into its [client] group.
    std::filesystem::path clientOptions(const std::string& extra = {}) {
        const std::filesystem::path options = root / "client.cnf";
        std::ofstream(options) << "[client]\nhost=" << server().host << "\nport=" << server().port
                               << "\nuser=" << server().user << "\npassword=" << server().password
                               << "\n"
                               << extra;
        std::filesystem::permissions(
            options, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return options;
    }

    FakeServices fakes{root / "Ferrowick"};
    RecordingConnectionFactory connections;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace qm::test
