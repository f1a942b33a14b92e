// Statements: prepare, execute, describe, attributes, release.
//
// Prepare only keeps the text; execute parses it (so a missing table is reported there,
// as Oracle reports it at execute). A statement a test has refused fails there first.
// ALTER SESSION changes the session's NLS settings; SET TRANSACTION READ ONLY is
// counted; a query runs on the SQLite file, in the form fake_sql.h gives it; anything
// else runs there too. A flashback read to an SCN the database has not reached yet is
// ORA-08181, as Oracle answers it.
#include <cctype>
#include <cstring>
#include <string>

#include "fake_exports.h"
#include "fake_sql.h"
#include "fake_state.h"

using namespace fakeoci;

namespace {

// The first word alone decides the type, and the values are OCI's own statement type codes.
// Leading white space is skipped, but a leading comment or bracket is not: "  select 1" gives 1,
// while "(select 1)" collects no letters and gives 0. Execute refuses type 0 with ORA-00900, SET
// TRANSACTION READ ONLY excepted.
ub2 statementTypeOf(const std::string& sql) {
    size_t i = 0;
    // The casts matter: the cctype functions are undefined for negative values, which a plain char
    // holds for bytes above 127.
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    if (word == "SELECT" || word == "WITH")
        return 1;
    if (word == "UPDATE")
        return 2;
    if (word == "DELETE")
        return 3;
    if (word == "INSERT")
        return 4;
    if (word == "CREATE")
        return 5;
    if (word == "DROP")
        return 6;
    if (word == "ALTER")
        return 7;
    return 0;
}

// Has to stay equal to what statementTypeOf returns for ALTER.
constexpr ub2 kAlter = 7;

// SQLite has one error code for a missing table, a missing column and a syntax error, so only the
// message text tells them apart. A null message, or one with neither phrase, becomes ORA-00900.
int codeForSqliteMessage(const char* message) {
    const std::string m = message != nullptr ? message : "";
    if (m.find("no such table") != std::string::npos)
        return 942;
    if (m.find("no such column") != std::string::npos)
        return 904;
    return 900;
}

// Compiles the query and describes its columns without stepping to a row. When the compile fails,
// the statement keeps the cursor, columns and defines of its earlier execution.
sword runQuery(Statement& stmt, Service& svc, ErrorHandle* err, const TranslatedSql& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(svc.db.get(), sql.sql.c_str(), static_cast<int>(sql.sql.size()), &raw,
                           nullptr) != SQLITE_OK) {
        // A failed prepare leaves raw null and finalizing null does nothing, so the message read
        // next is still the prepare's.
        sqlite3_finalize(raw);
        return fail(err, codeForSqliteMessage(sqlite3_errmsg(svc.db.get())));
    }
    stmt.query.reset(raw);
    stmt.columns.clear();
    const ub2 charset = envOf(&svc)->charset;
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        const char* name = sqlite3_column_name(raw, i);
        // SQLite gives no declared type for an expression, so such a column reaches
        // describeDeclared as null. The columns of an SCN query would fall under that too, hence
        // the fixed NUMBER.
        stmt.columns.push_back(
            describeDeclared(inCharset(name != nullptr ? name : "", charset),
                             sql.scnQuery ? "NUMBER" : sqlite3_column_decltype(raw, i)));
    }
    // Each execution drops the defines made before it, so a caller has to define its columns after
    // execute, and again after executing anew.
    for (auto& [position, define] : stmt.defines)
        destroy(define);
    stmt.defines.clear();
    // Lets OCIParamGet and the parameter count through; until a query has run, both answer
    // ORA-24338.
    stmt.executed = true;
    stmt.ended = false;
    stmt.rowsFetched = 0;
    return status::kSuccess;
}

// ORA-code of the first refusal that `sql` meets; 0 when it meets none.
int refusalOf(const std::string& sql) {
    // The text may stand anywhere in the statement: a refusal for "emp" also hits a query on
    // "temp".
    for (const Refusal& r : state().refusals) {
        if (containsIgnoringCase(sql, r.text))
            return r.code;
    }
    return 0;
}

// Copies exactly sizeof(T) bytes, since the caller's buffer is untyped and may be unaligned.
// Callers name T explicitly: a bare literal 1 would deduce int and overwrite the bytes behind a
// one-byte variable.
template <typename T>
void put(void* out, T value) {
    std::memcpy(out, &value, sizeof value);
}

}  // namespace

extern "C" {

// Makes a new statement handle under the service and writes it to stmtHandle on success only. The
// text is not checked here beyond its first word.
sword OCIStmtPrepare2(void* svcHandle, void** stmtHandle, void* errHandle, const char* sql,
                      ub4 sqlLen, const char* /*key*/, ub4 /*keyLen*/, ub4 /*language*/,
                      ub4 /*mode*/) {
    // Has to be a named local: a temporary would be gone at the end of this line instead of at the
    // end of the call.
    const auto serial = fakeoci::serialized();
    auto* svc = find<Service>(svcHandle, htype::kSvcCtx);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    // Comes before enter and fail, because both report through err.
    if (svc == nullptr || err == nullptr || stmtHandle == nullptr || sql == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIStmtPrepare2", err); injected != status::kSuccess)
        return injected;
    auto stmt = std::make_unique<Statement>(htype::kStmt, svc);
    // The length comes from the caller, so the text need not end in a null character.
    stmt->sql.assign(sql, sqlLen);
    stmt->statementType = statementTypeOf(stmt->sql);
    *stmtHandle = adopt(std::move(stmt));
    return status::kSuccess;
}

// The fake's sessions have no statement cache (OCILogon2 in the default mode), so, as
// with a real client, a release that asks to drop the statement from the cache is
// refused with ORA-24300, and the statement stays: its handle and its server cursor.
sword OCIStmtRelease(void* stmtHandle, void* errHandle, const char* /*key*/, ub4 /*keyLen*/,
                     ub4 mode) {
    const auto serial = fakeoci::serialized();
    auto* stmt = find<Statement>(stmtHandle, htype::kStmt);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (stmt == nullptr || err == nullptr)
        return status::kInvalidHandle;
    // An injected failure returns before destroy, so the statement stays alive and can be released
    // again.
    if (const sword injected = enter("OCIStmtRelease", err); injected != status::kSuccess)
        return injected;
    if (mode != mode::kDefault)
        return fail(err, 24300);
    destroy(stmt);  // parameter descriptors still alive count as leaked
    return status::kSuccess;
}

// The order of the checks decides which error a statement gets: refusals, then the flashback SCN,
// then the split into query, SET TRANSACTION, ALTER and the rest. A query ignores iters; the
// others need at least 1, yet run once however large it is.
sword OCIStmtExecute(void* svcHandle, void* stmtHandle, void* errHandle, ub4 iters,
                     ub4 /*rowOffset*/, const void* /*snapIn*/, void* /*snapOut*/, ub4 /*mode*/) {
    const auto serial = fakeoci::serialized();
    auto* svc = find<Service>(svcHandle, htype::kSvcCtx);
    auto* stmt = find<Statement>(stmtHandle, htype::kStmt);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    // A statement runs only on the service it was prepared on.
    if (svc == nullptr || stmt == nullptr || err == nullptr || stmt->parent != svc)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIStmtExecute", err); injected != status::kSuccess)
        return injected;
    // Stands before translate and the counters, so a refused flashback read is not counted.
    if (const int refused = refusalOf(stmt->sql); refused != 0)
        return fail(err, refused);
    State& s = state();
    const TranslatedSql sql = translate(stmt->sql, s.scn);
    // Counted before the check, so a failing read shows in the counters too. With the database at
    // SCN 100, a read as of 120 is counted, sets lastAsOfScn to 120 and fails; one as of 100
    // passes.
    if (sql.asOfScn) {
        ++s.asOfReads;
        s.lastAsOfScn = *sql.asOfScn;
        if (*sql.asOfScn > s.scn)
            return fail(err, 8181);
    }
    if (stmt->statementType == stmttype::kSelect)
        return runQuery(*stmt, *svc, err, sql);
    if (iters == 0)
        return fail(err, 24333);
    // Has to precede the test for type 0, because SET is not a word statementTypeOf knows. No
    // transaction is begun in SQLite.
    if (sql.readOnlyTransaction) {
        ++s.readOnlyTransactions;
        return status::kSuccess;
    }
    // Any ALTER, not just ALTER SESSION, ends here and never reaches SQLite.
    if (stmt->statementType == kAlter) {
        const AlterResult result = alterSession(stmt->sql, svc->nls);
        return result.code == 0 ? status::kSuccess : fail(err, result.code, result.detail);
    }
    if (stmt->statementType == 0)
        return fail(err, 900);
    char* message = nullptr;
    if (sqlite3_exec(svc->db.get(), sql.sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is read before it is freed.
        const int code = codeForSqliteMessage(message);
        sqlite3_free(message);
        return fail(err, code);
    }
    return status::kSuccess;
}

sword OCIAttrGet(const void* handle, ub4 handleType, void* value, ub4* size, ub4 attribute,
                 void* errHandle) {
    const auto serial = fakeoci::serialized();
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (err == nullptr || value == nullptr)
        return status::kInvalidHandle;
    enter("OCIAttrGet", err);
    if (handleType == htype::kStmt) {
        auto* stmt = find<Statement>(handle, htype::kStmt);
        if (stmt == nullptr)
            return status::kInvalidHandle;
        switch (attribute) {
            case attr::kStmtType:
                put<ub2>(value, stmt->statementType);
                return status::kSuccess;
            // Known only once a query has run, unlike the statement type, which prepare sets.
            case attr::kParamCount:
                if (!stmt->executed)
                    return fail(err, 24338);
                put<ub4>(value, static_cast<ub4>(stmt->columns.size()));
                return status::kSuccess;
            case attr::kRowsFetched:
                put<ub4>(value, stmt->rowsFetched);
                return status::kSuccess;
            default:
                return fail(err, 24315);
        }
    }
    // Oracle's own clients read parameter attributes with either type.
    if (handleType == dtype::kParam || handleType == htype::kDescribe) {
        auto* param = find<Param>(handle, dtype::kParam);
        if (param == nullptr)
            return status::kInvalidHandle;
        const ColumnInfo& c = param->column;
        switch (attribute) {
            case attr::kName:
                // Hands out a pointer into the descriptor, not a copy: it is good only while the
                // descriptor lives. The size is in bytes, not characters.
                put<const char*>(value, c.name.c_str());
                if (size != nullptr)
                    *size = static_cast<ub4>(c.name.size());
                return status::kSuccess;
            case attr::kDataType:
                put<ub2>(value, c.dataType);
                return status::kSuccess;
            case attr::kDataSize:
                put<ub2>(value, c.dataSize);
                return status::kSuccess;
            case attr::kCharSize:
                put<ub2>(value, c.charSize);
                return status::kSuccess;
            case attr::kPrecision:
                put<sb2>(value, c.precision);
                return status::kSuccess;
            // Signed, as Oracle allows negative scales such as NUMBER(5,-2).
            case attr::kScale:
                put<sb1>(value, c.scale);
                return status::kSuccess;
            // Every column is reported as nullable, whatever its table declares.
            case attr::kIsNull:
                put<ub1>(value, 1);
                return status::kSuccess;
            case attr::kCharsetForm:
                put<ub1>(value, c.charsetForm);
                return status::kSuccess;
            default:
                return fail(err, 24315);
        }
    }
    return status::kInvalidHandle;
}

// Supports a single setting, the character set form of a define; any other handle type or
// attribute is ORA-24315.
sword OCIAttrSet(void* handle, ub4 handleType, void* value, ub4 /*size*/, ub4 attribute,
                 void* errHandle) {
    const auto serial = fakeoci::serialized();
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (err == nullptr || value == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIAttrSet", err); injected != status::kSuccess)
        return injected;
    if (handleType != htype::kDefine)
        return fail(err, 24315);
    auto* define = find<Define>(handle, htype::kDefine);
    if (define == nullptr)
        return status::kInvalidHandle;
    if (attribute != attr::kCharsetForm)
        return fail(err, 24315);
    ub1 form = 0;
    std::memcpy(&form, value, sizeof form);
    if (form != csform::kImplicit && form != csform::kNchar)
        return fail(err, 24315);
    // Stored on the define, so it is lost when the query is executed again and runQuery destroys
    // the defines.
    define->charsetForm = form;
    return status::kSuccess;
}

sword OCIParamGet(const void* handle, ub4 handleType, void* errHandle, void** param, ub4 position) {
    const auto serial = fakeoci::serialized();
    auto* stmt = find<Statement>(handle, htype::kStmt);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (stmt == nullptr || err == nullptr || handleType != htype::kStmt || param == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCIParamGet", err); injected != status::kSuccess)
        return injected;
    if (!stmt->executed)
        return fail(err, 24338);
    // Positions count from 1: with three columns, 1 to 3 are valid while 0 and 4 give ORA-24334.
    // Without the test for 0, position - 1 would wrap around.
    if (position == 0 || position > stmt->columns.size())
        return fail(err, 24334);
    auto p = std::make_unique<Param>(dtype::kParam, stmt);
    // A copy, so the descriptor keeps its column even after another execution clears the
    // statement's list.
    p->column = stmt->columns[position - 1];
    *param = adopt(std::move(p));
    return status::kSuccess;
}

}  // extern "C"
