// An unattended run's surroundings on the throwaway MariaDB server: a small sample source
// (JOBS, DEPT, EMP with a few rows each), this test's MySQL database, and settings files
// that point at both.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/settings_file.h"
#include "support/fake_services.h"
#include "support/mysql_server.h"
#include "support/sample_source.h"
#include "support/test_env.h"

namespace qm::test {

using Lines = std::vector<std::string>;

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string crlf(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// The lines of a text whose every line ends with CR LF.
inline Lines splitCrlf(const std::string& text) {
    Lines out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

class BatchServerTest : public MySqlServer {
protected:
    void SetUp() override {
        MySqlServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* table : {"JOBS", "DEPT", "EMP"}) {
            source.addTable(
                table, {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 20)});
            source.exec(std::string("insert into ") + table +
                        " values (1, 'one'), (2, 'two'), (3, 'three')");
        }
    }

    // Settings for this test's database and the sample source, converting all tables.
    engine::ConversionSettings settings() const {
        engine::ConversionSettings s;
        s.mysql.accessMode = 0;  // "localhost" is the loopback address over TCP
        s.mysql.database = database();
        s.mysql.port = server().port;
        s.mysql.user = server().user;
        s.mysql.password = server().password;
        s.mysql.host = "";
        s.oracle.service = source.service();
        s.oracle.user = "hr";
        s.oracle.password = "Oracle-Secret-0815";
        s.existingTables = 0;
        s.mysql.charset = "Default";
        s.definitionsOnly = false;
        s.skipIndexes = false;
        s.upperCase = true;
        s.allTables = true;
        return s;
    }

    // Writes `s` (passwords sealed by `secrets`) followed by `extra` lines.
    std::filesystem::path writeSettings(const engine::ConversionSettings& s,
                                        platform::SecretProtector& secrets,
                                        const Lines& extra = {}) {
        Lines lines = engine::settingsFileLines(s, secrets);
        lines.insert(lines.end(), extra.begin(), extra.end());
        engine::writeSettingsFile(settingsPath, lines);
        return settingsPath;
    }

    std::vector<std::string> tablesInMySql() {
        std::vector<std::string> names;
        auto cursor = session().query(
            "select table_name from information_schema.tables where table_schema = database() "
            "order by table_name");
        while (cursor->fetch())
            names.push_back(cursor->value(0).toText());
        return names;
    }
    long long rowCount(const std::string& table) {
        std::string quoted;
        for (const char c : table)
            quoted += c == '`' ? std::string("``") : std::string(1, c);
        auto cursor = session().query("select count(*) from `" + quoted + "`");
        return cursor->fetch() ? cursor->value(0).asInteger() : -1;
    }

    ScratchDir scratch;
    // Absolute, so that the paths mean the same to a program started in another folder.
    const std::filesystem::path root = std::filesystem::absolute(scratch.path()).lexically_normal();
    SampleSource source{root / "source.sqlite"};
    const std::filesystem::path settingsPath = root / "nightly run.qmset";
    const std::filesystem::path logPath = root / "nightly run.log";
};

}  // namespace qm::test
