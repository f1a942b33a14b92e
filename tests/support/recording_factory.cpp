#include "support/recording_factory.h"

#include "platform/error.h"

namespace qm::test {

namespace {
class RefusingSession : public db::Session {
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

std::unique_ptr<db::Session> RecordingConnectionFactory::connect(
    db::DriverKind kind, const std::vector<std::string>& params) {
    attempts.push_back({kind, params});
    if (auto it = failWith.find(kind); it != failWith.end())
        throw Error(it->second);
    if (kind == db::DriverKind::MySQL && !realMySql)
        return std::make_unique<RefusingSession>();
    return db::DefaultConnectionFactory(options).connect(kind, params);
}

}  // namespace qm::test
