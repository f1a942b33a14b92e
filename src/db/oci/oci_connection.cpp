/*
 * Opens one Oracle session and gives cursors the calls they run on it. The constructor makes the
 * environment, the error handle and the service context in that order, as each call needs the
 * handles before it, then sets the session's formats through the same prepare() and execute() that
 * cursors use. check() turns a failed result into an exception, while a failed statement release
 * waits in releaseFailure_ for the next prepare().
 */
#include "db/oci/oci_connection.h"

#include <utility>

#include "db/oci/oci_error.h"
#include "db/oci/oci_formats.h"
#include "platform/error.h"

namespace qm::db::oci {

namespace {
bool succeeded(sword result) {
    return result == status::kSuccess || result == status::kSuccessWithInfo;
}

ub4 length(const std::string& s) {
    return static_cast<ub4>(s.size());
}
}  // namespace

Connection::Connection(std::shared_ptr<const ClientLibrary> library, const Credentials& credentials)
    : library_(std::move(library)) {
    const Functions& f = fn();

    // Text crosses the client as UTF-8 both ways, whatever NLS_LANG says, so that names
    // and values in any script arrive intact.
    void* env = nullptr;
    const sword created = f.envNlsCreate(&env, mode::kThreaded, nullptr, nullptr, nullptr, nullptr,
                                         0, nullptr, kAl32Utf8, kAl32Utf8);
    // Owned before the result is looked at, so that an environment handed back along with a
    // failure is still freed when the throw below unwinds the constructor.
    env_ = HandlePtr(env, FreeHandle{f.handleFree, htype::kEnv});
    if (!succeeded(created) || env == nullptr) {
        throw Error(errorText(f, env, htype::kEnv, created, "OCIEnvNlsCreate"));
    }

    void* err = nullptr;
    const sword allocated = f.handleAlloc(env, &err, htype::kError, 0, nullptr);
    if (!succeeded(allocated) || err == nullptr) {
        throw Error(errorText(f, env, htype::kEnv, allocated, "OCIHandleAlloc"));
    }
    err_ = HandlePtr(err, FreeHandle{f.handleFree, htype::kError});

    void* svc = nullptr;
    const sword logon =
        f.logon2(env, err, &svc, credentials.user.data(), length(credentials.user),
                 credentials.password.data(), length(credentials.password),
                 credentials.connect.data(), length(credentials.connect), mode::kDefault);
    // A warning such as "the password will expire" leaves a working session.
    if (!succeeded(logon) || svc == nullptr)
        throw Error(errorText(f, err, htype::kError, logon, "OCILogon2"));
    svc_ = ServicePtr(svc, Logoff{f.logoff, err});

    // Comes last because it runs a statement on the finished session. If it throws, the holders
    // filled so far log off and free the handles.
    setSessionFormats();
}

// kNoData counts as a failure here, so a fetch has to deal with it before calling.
void Connection::check(sword result, const char* call) const {
    if (succeeded(result))
        return;
    // The test for a missing table relies on the code standing at the very start of this text.
    std::string text = errorText(fn(), err(), htype::kError, result, call);
    if (text.starts_with("ORA-00942:"))
        throw NoSuchTable(text);
    throw Error(text);
}

void ReleaseStatement::operator()(void* stmt) const {
    connection->release(stmt);
}

void Connection::release(void* stmt) const noexcept {
    const sword result = fn().stmtRelease(stmt, err(), nullptr, 0, mode::kDefault);
    // Further failures are dropped until prepare() has reported this one.
    if (!succeeded(result) && releaseFailure_.empty()) {
        try {
            releaseFailure_ = errorText(fn(), err(), htype::kError, result, "OCIStmtRelease");
        } catch (...) {
            releaseFailure_ = "OCIStmtRelease failed";
        }
    }
}

StatementPtr Connection::prepare(const std::string& sql) const {
    // The exchange empties releaseFailure_, so a failed release costs one prepare(): this call
    // throws before touching its own SQL, and the next one goes ahead.
    if (!releaseFailure_.empty()) {
        throw Error("The Oracle client did not release an earlier statement: " +
                    std::exchange(releaseFailure_, std::string()));
    }
    void* stmt = nullptr;
    const sword result = fn().stmtPrepare2(svc(), &stmt, err(), sql.data(), length(sql), nullptr, 0,
                                           mode::kNtvSyntax, mode::kDefault);
    // Held before the check, so that a statement handed back along with a failure is released too,
    // after check() has read the client's message.
    StatementPtr holder(stmt, ReleaseStatement{this});
    check(result, "OCIStmtPrepare2");
    if (!holder)
        throw Error("The Oracle client prepared no statement for: " + sql);
    return holder;
}

ub2 Connection::statementType(void* stmt) const {
    ub2 type = 0;
    check(fn().attrGet(stmt, htype::kStmt, &type, nullptr, attr::kStmtType, err()),
          "OCIAttrGet(STMT_TYPE)");
    return type;
}

void Connection::execute(void* stmt, bool isQuery) const {
    // A query is executed with no rows: it is described now and fetched in arrays later.
    check(
        fn().stmtExecute(svc(), stmt, err(), isQuery ? 0 : 1, 0, nullptr, nullptr, mode::kDefault),
        "OCIStmtExecute");
}

DescriptorPtr Connection::newDescriptor(ub4 type) const {
    void* descriptor = nullptr;
    const sword result = fn().descriptorAlloc(env(), &descriptor, type, 0, nullptr);
    // The allocation is given no error handle, so its message is read from the environment and not
    // through check().
    if (!succeeded(result) || descriptor == nullptr)
        throw Error(errorText(fn(), env(), htype::kEnv, result, "OCIDescriptorAlloc"));
    return DescriptorPtr(descriptor, FreeDescriptor{fn().descriptorFree, type});
}

void Connection::setSessionFormats() {
    StatementPtr stmt = prepare(sessionFormatsStatement());
    execute(stmt.get(), false);
}

}  // namespace qm::db::oci
