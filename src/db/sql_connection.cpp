#include "db/sql_connection.h"

#include <algorithm>

#include "platform/error.h"

namespace qm::db {

SqlConnection::SqlConnection(std::string name, DriverKind kind, ConnectionFactory& factory)
    : name_(std::move(name)), kind_(kind), factory_(factory) {}

SqlConnection::~SqlConnection() {
    // Users that outlive the connection must not call back into it.
    const std::vector<ConnectionUser*> users = users_;
    for (ConnectionUser* user : users)
        user->forgetConnection();
}

void SqlConnection::open() {
    if (session_)
        return;
    session_ = factory_.connect(kind_, params);
}

void SqlConnection::close() {
    // A dataset may detach itself while it closes: walk a copy.
    const std::vector<ConnectionUser*> users = users_;
    for (ConnectionUser* user : users)
        user->closeForConnection();
    session_.reset();
}

Session& SqlConnection::session() {
    if (!session_)
        throw Error("Connection '" + name_ + "' is not open");
    return *session_;
}

void SqlConnection::attach(ConnectionUser* user) {
    if (std::find(users_.begin(), users_.end(), user) == users_.end())
        users_.push_back(user);
}

void SqlConnection::detach(ConnectionUser* user) {
    std::erase(users_, user);
}

}  // namespace qm::db
