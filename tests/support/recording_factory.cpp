/*
 * Notes each connection attempt, then fails it, refuses its statements or passes it to a real
 * factory. Both connect methods go through record first, which throws when failWith names the
 * driver kind.
 */
#include "support/recording_factory.h"

#include "platform/error.h"

namespace qm::test {

namespace {
// Connecting to it succeeds; the first statement or insert throws, so a step that only connects
// can be tested without a server.
class RefusingSession : public db::TargetSession {
public:
    std::unique_ptr<db::Cursor> query(const std::string&) override {
        throw Error("test session: no server behind this connection");
    }
    void execute(const std::string&) override {
        throw Error("test session: no server behind this connection");
    }
    db::ApplyResult insertRows(const db::InsertBatch&) override {
        throw Error("test session: no server behind this connection");
    }
};
}  // namespace

void RecordingConnectionFactory::record(db::DriverKind kind,
                                        const std::vector<std::string>& params) {
    // Stored before the throw, so attempts also lists those that were made to fail.
    attempts.push_back({kind, params});
    if (auto it = failWith.find(kind); it != failWith.end())
        throw Error(it->second);
}

std::unique_ptr<db::SourceSession> RecordingConnectionFactory::connectSource(
    const std::vector<std::string>& params) {
    record(db::DriverKind::Oracle, params);
    // A factory is built for each call, so a change to options affects the next attempt.
    return db::DefaultConnectionFactory(options).connectSource(params);
}

std::unique_ptr<db::TargetSession> RecordingConnectionFactory::connectTarget(
    const std::vector<std::string>& params) {
    record(db::DriverKind::MySQL, params);
    if (!realMySql)
        return std::make_unique<RefusingSession>();
    return db::DefaultConnectionFactory(options).connectTarget(params);
}

}  // namespace qm::test
