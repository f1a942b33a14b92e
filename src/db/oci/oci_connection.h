// One logged-on Oracle session and the OCI handles it consists of.
//
// Every handle the driver obtains is owned by an RAII holder that gives it back the way
// OCI wants it back: handles and descriptors are freed with their type, the logged-on
// service context is ended with OCILogoff (which also frees its server and session), a
// statement is released. The connection is shared by the session and every cursor opened
// on it, so a cursor that outlives its session still has a live environment under it.
#pragma once

#include <memory>
#include <string>

#include "db/oci/oci_library.h"

namespace qm::db::oci {

struct FreeHandle {
    HandleFreeFn free = nullptr;
    ub4 type = 0;
    void operator()(void* handle) const { free(handle, type); }
};
using HandlePtr = std::unique_ptr<void, FreeHandle>;

struct FreeDescriptor {
    DescriptorFreeFn free = nullptr;
    ub4 type = 0;
    void operator()(void* descriptor) const { free(descriptor, type); }
};
using DescriptorPtr = std::unique_ptr<void, FreeDescriptor>;

struct Logoff {
    LogoffFn logoff = nullptr;
    void* err = nullptr;
    void operator()(void* svc) const { logoff(svc, err); }
};
using ServicePtr = std::unique_ptr<void, Logoff>;

class Connection;

// Gives a statement back to its connection (Connection::release).
struct ReleaseStatement {
    const Connection* connection = nullptr;
    void operator()(void* stmt) const;
};
using StatementPtr = std::unique_ptr<void, ReleaseStatement>;

struct Credentials {
    std::string connect;  // a TNS alias or an EZConnect "host:port/service"
    std::string user;
    std::string password;
};

class Connection {
public:
    // Creates a UTF-8 environment, logs on and sets the session's formats. Throws
    // qm::Error with the client's own message (ORA-nnnnn: ...) when it cannot.
    Connection(std::shared_ptr<const ClientLibrary> library, const Credentials& credentials);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Functions& fn() const { return library_->fn(); }
    void* env() const { return env_.get(); }
    void* err() const { return err_.get(); }
    void* svc() const { return svc_.get(); }

    // Throws qm::Error with the client's message unless `result` is a success.
    void check(sword result, const char* call) const;

    // Prepares `sql`; the holder releases the statement. Throws the reason when the
    // release of an earlier statement failed: a statement the client kept holds a cursor
    // on the server, and enough of them end the session with ORA-01000.
    StatementPtr prepare(const std::string& sql) const;
    // Releases a statement, after success and failure alike, in the default mode: the
    // session has no statement cache, so there is nothing to drop from one (the client
    // refuses OCI_STRLS_CACHE_DELETE then, and keeps the statement). A failure is kept
    // for the next prepare to report; a destructor cannot throw it.
    void release(void* stmt) const noexcept;
    // Runs a prepared statement: a query is only opened (its rows are fetched later),
    // anything else runs once.
    void execute(void* stmt, bool isQuery) const;
    ub2 statementType(void* stmt) const;

    DescriptorPtr newDescriptor(ub4 type) const;

private:
    void setSessionFormats();

    // Declared in the order of creation: the holders are destroyed in reverse, so the
    // session ends before its error handle goes, and the environment goes last.
    std::shared_ptr<const ClientLibrary> library_;
    HandlePtr env_;
    HandlePtr err_;
    ServicePtr svc_;
    mutable std::string releaseFailure_;
};

}  // namespace qm::db::oci
