// A named connection of the main window (`oracleconn`, `mysqlconnect`): its parameter
// lines, open and close. Its kind gives its role: an Oracle connection opens a source
// session, a MySQL one a target session. The datasets that use a connection register with
// it, so that closing the connection closes them first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"

namespace qm::db {

// Something that reads or writes through a connection and must close when it closes.
class ConnectionUser {
public:
    virtual void closeForConnection() = 0;
    // The connection is being destroyed: close and stop pointing at it.
    virtual void forgetConnection() = 0;

protected:
    ~ConnectionUser() = default;
};

class SqlConnection {
public:
    SqlConnection(std::string name, DriverKind kind, ConnectionFactory& factory);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // The "key=value" lines the next open() connects with.
    std::vector<std::string> params;

    // Connects with `params`; does nothing when already connected. A driver failure
    // throws qm::Error with the driver's message and leaves the connection closed.
    void open();
    // Closes every dataset that uses the connection, then disconnects.
    void close();
    bool connected() const { return session_ != nullptr; }
    // Connected, and the server can still be reached (Session::alive); false on any error.
    bool reachable();
    // The open session, for what both roles do; qm::Error when the connection is closed.
    Session& session();
    // The open session in its role; qm::Error when the connection is closed, or when it
    // is a connection of the other role.
    SourceSession& source();
    TargetSession& target();

    const std::string& name() const { return name_; }
    DriverKind kind() const { return kind_; }

    void attach(ConnectionUser* user);
    void detach(ConnectionUser* user);

private:
    std::string name_;
    DriverKind kind_;
    ConnectionFactory& factory_;
    // The open session: one of source_ and target_, as the kind says; null when closed.
    std::unique_ptr<SourceSession> source_;
    std::unique_ptr<TargetSession> target_;
    Session* session_ = nullptr;
    std::vector<ConnectionUser*> users_;  // not owned; each detaches itself when destroyed
};

}  // namespace qm::db
