// A connection factory for tests of the step logic: it records every connection attempt
// with its exact parameter lines, can be told to fail with a given message, and otherwise
// hands the attempt to a real factory with `options` (the SQLite sample source needs no
// server) or, for MySQL when no server is wanted, returns a session that refuses every
// statement.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"
#include "support/driver_options.h"

namespace qm::test {

class RecordingConnectionFactory : public db::ConnectionFactory {
public:
    struct Attempt {
        db::DriverKind kind;  // Oracle for the source, MySQL for the target
        std::vector<std::string> params;
    };

    std::unique_ptr<db::SourceSession> connectSource(
        const std::vector<std::string>& params) override;
    std::unique_ptr<db::TargetSession> connectTarget(
        const std::vector<std::string>& params) override;
    // The real factory's: the option files of `options`.
    std::string defaultDatabase(db::DriverKind kind) override {
        return db::DefaultConnectionFactory(options).defaultDatabase(kind);
    }

    std::vector<Attempt> attempts;
    std::map<db::DriverKind, std::string> failWith;  // a message makes that kind fail
    bool realMySql = false;  // true: MySQL attempts go to the real driver too
    // The real factory's options, taken at each attempt: by default the test's environment's.
    db::DriverOptions options = driverOptions();

private:
    // Records the attempt; throws the failure it was told to.
    void record(db::DriverKind kind, const std::vector<std::string>& params);
};

}  // namespace qm::test
