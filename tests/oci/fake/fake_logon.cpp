// Logon and logoff. The "database" behind a connect string is an SQLite file: one named
// by fakeoci_register_service, or the file the connect string itself names. Its table
// fakeoci_users(username, password) holds the accounts.
#include <filesystem>
#include <string>
#include <string_view>

#include "fake_exports.h"
#include "fake_state.h"

using namespace fakeoci;

namespace {

// `path` is UTF-8, as the driver's connect string is.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(
        std::filesystem::path(
            std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size())),
        ec);
}

// "host[:port]" of an EZConnect text "[//]host[:port][/service]".
std::string listenerOf(std::string connect) {
    if (connect.rfind("//", 0) == 0)
        connect.erase(0, 2);
    const size_t slash = connect.find('/');
    std::string address = connect.substr(0, slash);
    if (address.find(':') == std::string::npos)
        address += ":1521";
    return address;
}

bool looksLikeEzConnect(const std::string& connect) {
    return connect.find('/') != std::string::npos || connect.find(':') != std::string::npos;
}

// 0 and the file, or the ORA code of why the connect string leads nowhere.
int resolve(const std::string& connect, std::string& path) {
    const auto& services = state().services;
    if (const auto it = services.find(connect); it != services.end()) {
        path = it->second;
        return 0;
    }
    if (isFile(connect)) {
        path = connect;
        return 0;
    }
    if (!looksLikeEzConnect(connect))
        return 12154;
    for (const auto& [known, file] : services) {
        if (looksLikeEzConnect(known) && listenerOf(known) == listenerOf(connect))
            return 12514;  // the listener is there, the service is not
    }
    return 12541;
}

// 0 when `user` may log on with `password`, else the ORA code.
int authenticate(sqlite3* db, const std::string& user, const std::string& password) {
    if (password.empty())
        return 1005;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select password from fakeoci_users where upper(username) = upper(?)",
                           -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return 1017;
    }
    std::unique_ptr<sqlite3_stmt, SqliteFinalize> st(raw);
    sqlite3_bind_text(raw, 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_ROW)
        return 1017;
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return stored != nullptr && password == stored ? 0 : 1017;
}

// NLS_CHARACTERSET of the file's NLS_DATABASE_PARAMETERS; AL32UTF8 without one.
ub2 databaseCharset(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select value from nls_database_parameters "
                           "where parameter = 'NLS_CHARACTERSET'",
                           -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return kAl32Utf8;
    }
    std::unique_ptr<sqlite3_stmt, SqliteFinalize> st(raw);
    if (sqlite3_step(raw) != SQLITE_ROW)
        return kAl32Utf8;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return charsetId(name != nullptr ? name : "AL32UTF8");
}

}  // namespace

extern "C" {

sword OCILogon2(void* envHandle, void* errHandle, void** svc, const char* user, ub4 userLen,
                const char* password, ub4 passwordLen, const char* connect, ub4 connectLen,
                ub4 /*mode*/) {
    const auto serial = fakeoci::serialized();
    auto* env = find<Env>(envHandle, htype::kEnv);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (env == nullptr || err == nullptr || svc == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCILogon2", err); injected != status::kSuccess)
        return injected;
    const std::string connectText(connect != nullptr ? connect : "", connectLen);
    std::string path;
    if (const int code = resolve(connectText, path); code != 0)
        return fail(err, code);
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, SqliteClose> db(raw);
    if (opened != SQLITE_OK)
        return fail(err, 12541);
    const int denied = authenticate(db.get(), std::string(user != nullptr ? user : "", userLen),
                                    std::string(password != nullptr ? password : "", passwordLen));
    if (denied != 0)
        return fail(err, denied);
    auto service = std::make_unique<Service>(htype::kSvcCtx, env);
    service->databaseCharset = databaseCharset(db.get());
    service->db = std::move(db);
    *svc = adopt(std::move(service));
    return status::kSuccess;
}

sword OCILogoff(void* svcHandle, void* errHandle) {
    const auto serial = fakeoci::serialized();
    auto* svc = find<Service>(svcHandle, htype::kSvcCtx);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (svc == nullptr || err == nullptr)
        return status::kInvalidHandle;
    enter("OCILogoff", err);
    destroy(svc);  // statements still open at logoff count as leaked
    return status::kSuccess;
}

}  // extern "C"
