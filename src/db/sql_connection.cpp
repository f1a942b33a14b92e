/*
 * Opens one session, on the target for MySQL and on a source for any other kind, and hands it out
 * through accessors that throw when it is closed or of the wrong side. session_ is a plain pointer
 * into whichever owner, source_ or target_, was filled. Attached users are told when the
 * connection closes or is destroyed.
 */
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
    if (kind_ == DriverKind::MySQL) {
        // session_ is set only after the connect call returns, so a throw leaves it null and
        // open() can be tried again.
        target_ = factory_.connectTarget(params);
        session_ = target_.get();
    } else {
        source_ = factory_.connectSource(params);
        session_ = source_.get();
    }
}

void SqlConnection::close() {
    // A dataset may detach itself while it closes: walk a copy.
    const std::vector<ConnectionUser*> users = users_;
    for (ConnectionUser* user : users)
        user->closeForConnection();
    // Users have closed by now, while the session still existed; the plain pointer goes before the
    // owner that frees its object.
    session_ = nullptr;
    source_.reset();
    target_.reset();
}

Session& SqlConnection::session() {
    if (!session_)
        throw Error("Connection '" + name_ + "' is not open");
    return *session_;
}

SourceSession& SqlConnection::source() {
    session();
    if (!source_)
        throw Error("Connection '" + name_ + "' is the target, not a source");
    return *source_;
}

TargetSession& SqlConnection::target() {
    session();
    if (!target_)
        throw Error("Connection '" + name_ +
                    "' is a source, only read: rows cannot be written through it");
    return *target_;
}

void SqlConnection::attach(ConnectionUser* user) {
    // A repeated attach is ignored, so each user is notified once.
    if (std::find(users_.begin(), users_.end(), user) == users_.end())
        users_.push_back(user);
}

void SqlConnection::detach(ConnectionUser* user) {
    std::erase(users_, user);
}

bool SqlConnection::reachable() {
    try {
        return connected() && session().alive();
    } catch (const Error&) {
        return false;
    }
}

}  // namespace qm::db
