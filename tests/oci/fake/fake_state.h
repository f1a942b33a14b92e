// The fake OCI client's objects and its process-wide state.
//
// Every handle and descriptor the fake gives out is an object kept in one registry, so a
// pointer the caller passes back is checked by lookup, never trusted: a stale or wrong
// pointer, or one of another type, gets OCI_INVALID_HANDLE. Objects hang from a parent
// (environment > service context > statement > define handle); freeing a parent frees
// what still hangs from it and counts those the caller should have freed itself.
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/oci/oci_api.h"
#include "fake_nls.h"
#include "fake_types.h"

namespace fakeoci {

using namespace qm::db::oci;

struct Object {
    Object(ub4 type, Object* parent) : type(type), parent(parent) {}
    virtual ~Object() = default;
    ub4 type;
    Object* parent;
    bool freedWithParent = false;  // define handles: never freed by the caller
};

struct Env : Object {
    Env(ub2 charset, ub2 ncharset)
        : Object(htype::kEnv, nullptr), charset(charset), ncharset(ncharset) {}
    ub2 charset;
    ub2 ncharset;
};

struct ErrorRecord {
    sb4 code;
    std::string text;  // "ORA-nnnnn: ...\n"
};

struct ErrorHandle : Object {
    using Object::Object;
    std::vector<ErrorRecord> records;
};

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

struct Service : Object {
    using Object::Object;
    std::unique_ptr<sqlite3, SqliteClose> db;
    Nls nls;
    // The database character set (NLS_DATABASE_PARAMETERS, AL32UTF8 when the file has
    // none): national values read without the national form pass through it.
    ub2 databaseCharset = kAl32Utf8;
};

struct Define;

struct Statement : Object {
    using Object::Object;
    std::string sql;
    ub2 statementType = 0;
    std::unique_ptr<sqlite3_stmt, SqliteFinalize> query;
    std::vector<ColumnInfo> columns;
    std::map<ub4, Define*> defines;
    bool executed = false;
    bool ended = false;
    ub4 rowsFetched = 0;
};

struct Define : Object {
    using Object::Object;
    void* buffer = nullptr;
    sb8 width = 0;
    ub2 externalType = 0;
    sb2* indicators = nullptr;
    ub4* lengths = nullptr;
    ub2* returnCodes = nullptr;
    ub4 position = 0;
    ub1 charsetForm = csform::kImplicit;  // set with OCIAttrSet(OCI_ATTR_CHARSET_FORM)
    bool dynamic = false;                 // OCI_DYNAMIC_FETCH: pieces go where a callback says
    void* callbackContext = nullptr;
    DefineCallback callback = nullptr;
};

struct Param : Object {
    using Object::Object;
    ColumnInfo column;
};

struct Lob : Object {
    using Object::Object;
    enum class Content { None, Clob, Nclob, Blob } content = Content::None;
    std::string stored;  // the value at fetch time, as stored (UTF-8 for text)
    std::string bytes;   // what a stream hands out: the text in the asked character set
    bool streaming = false;
    size_t position = 0;
};

struct Injection {
    int countdown;
    int code;
};

// Statements whose text contains `text` (any letter case) fail at execute with ORA-code.
struct Refusal {
    std::string text;
    int code;
};

// The SCN the fake's database is at until a test sets another.
inline constexpr long long kDefaultScn = 4242000;

struct State {
    std::map<const void*, std::unique_ptr<Object>> objects;
    int leaked = 0;
    size_t lobPieceLimit = 0;
    int release = 19;
    std::map<std::string, std::string> services;
    std::map<std::string, std::vector<Injection>> injections;
    std::map<std::string, int> calls;
    std::vector<Refusal> refusals;
    long long scn = kDefaultScn;
    int asOfReads = 0;          // statements executed with AS OF SCN
    long long lastAsOfScn = 0;  // the SCN of the last of them
    int readOnlyTransactions = 0;
};

State& state();
// Held by every OCI function of the fake for its whole call: the program calls the client
// from several threads at once (one per job, as the real client allows in its threaded
// mode), and the fake's state is one registry.
std::unique_lock<std::recursive_mutex> serialized();

// Registers a new object and gives its address as the handle.
template <typename T>
T* adopt(std::unique_ptr<T> object) {
    T* raw = object.get();
    state().objects.emplace(raw, std::move(object));
    return raw;
}

// The live object behind `handle` when it is one of `type`; null otherwise.
template <typename T>
T* find(const void* handle, ub4 type) {
    const auto it = state().objects.find(handle);
    if (it == state().objects.end() || it->second->type != type)
        return nullptr;
    return dynamic_cast<T*>(it->second.get());
}

// Frees `object` and everything hanging from it.
void destroy(Object* object);

Env* envOf(Object* object);

// Counts the call, clears the error records and fires a failure injected for it:
// OCI_ERROR with the record set, or OCI_SUCCESS to go on.
sword enter(const char* function, ErrorHandle* err);

// Adds the record "ORA-nnnnn: text" in the wording of the release being played and
// gives OCI_ERROR.
sword fail(ErrorHandle* err, int code, const std::string& detail = {});

// Text as the client hands it out in `charset`: UTF-8 as it is for AL32UTF8, every
// character beyond ASCII as '?' for anything else (as an ASCII client would).
std::string inCharset(const std::string& utf8, ub2 charset);

// The id of a character set by its Oracle name: 873 for AL32UTF8, 871 for UTF8 (both
// treated as Unicode), another id for any other name (treated as ASCII-only).
ub2 charsetId(const std::string& name);

// The character set NLS_LANG names ("LANGUAGE_TERRITORY.CHARSET"), or 0 when it names
// none: what the client falls back to where a call leaves the character set open.
ub2 nlsLangCharset();

}  // namespace fakeoci
