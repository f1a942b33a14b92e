// Environment, handles, descriptors, error records, and the test hooks.
#include <algorithm>
#include <cstring>

#include "fake_exports.h"
#include "fake_hooks.h"
#include "fake_state.h"

using namespace fakeoci;

extern "C" {

// Creates and frees the fake client's environments, error handles and LOB descriptors, reads back
// error records, and gives the tests functions to steer and inspect the fake. Everything works on
// the one State behind state(), whose object map is searched by handle address. An environment has
// to come first, because error handles and descriptors are made under it. The exported calls hold
// serialized() while they run and answer a bad handle with a status.
sword OCIEnvNlsCreate(void** envp, ub4 /*mode*/, void* /*ctxp*/, void* /*malocfp*/,
                      void* /*ralocfp*/, void* /*mfreefp*/, size_t /*xtramemSize*/,
                      void** /*usrmempp*/, ub2 charset, ub2 ncharset) {
    const auto serial = fakeoci::serialized();
    enter("OCIEnvNlsCreate", nullptr);
    if (envp == nullptr)
        return status::kInvalidHandle;
    *envp = adopt(std::make_unique<Env>(charset, ncharset));
    return status::kSuccess;
}

sword OCIHandleAlloc(const void* parent, void** handlep, ub4 type, size_t /*xtramemSize*/,
                     void** /*usrmempp*/) {
    const auto serial = fakeoci::serialized();
    enter("OCIHandleAlloc", nullptr);
    auto* env = find<Env>(parent, htype::kEnv);
    if (env == nullptr || handlep == nullptr)
        return status::kInvalidHandle;
    // The driver logs on with OCILogon2 and prepares with OCIStmtPrepare2, which make
    // their own handles; an error handle is the only one it allocates.
    if (type != htype::kError)
        return status::kInvalidHandle;
    *handlep = adopt(std::make_unique<ErrorHandle>(htype::kError, env));
    return status::kSuccess;
}

sword OCIHandleFree(void* handle, ub4 type) {
    const auto serial = fakeoci::serialized();
    enter("OCIHandleFree", nullptr);
    const auto it = state().objects.find(handle);
    // The pointer is only looked up, so an unknown one is refused without being read. The type
    // must match the one the object was made with, and a statement handle is refused even when it
    // does.
    if (it == state().objects.end() || it->second->type != type ||
        (type != htype::kEnv && type != htype::kError)) {
        return status::kInvalidHandle;
    }
    destroy(it->second.get());
    return status::kSuccess;
}

sword OCIDescriptorAlloc(const void* parent, void** descp, ub4 type, size_t /*xtramemSize*/,
                         void** /*usrmempp*/) {
    const auto serial = fakeoci::serialized();
    enter("OCIDescriptorAlloc", nullptr);
    auto* env = find<Env>(parent, htype::kEnv);
    // LOB locators are the one kind handed out here, though OCIDescriptorFree also accepts
    // parameter descriptors.
    if (env == nullptr || descp == nullptr || type != dtype::kLob)
        return status::kInvalidHandle;
    *descp = adopt(std::make_unique<Lob>(dtype::kLob, env));
    return status::kSuccess;
}

sword OCIDescriptorFree(void* desc, ub4 type) {
    const auto serial = fakeoci::serialized();
    enter("OCIDescriptorFree", nullptr);
    const auto it = state().objects.find(desc);
    if (it == state().objects.end() || it->second->type != type ||
        (type != dtype::kLob && type != dtype::kParam)) {
        return status::kInvalidHandle;
    }
    destroy(it->second.get());
    return status::kSuccess;
}

sword OCIErrorGet(void* handle, ub4 recordNo, char* /*sqlState*/, sb4* errorCode, char* buffer,
                  ub4 bufferSize, ub4 type) {
    const auto serial = fakeoci::serialized();
    // Not counted as a call that clears the records: it is how they are read.
    const std::vector<ErrorRecord>* records = nullptr;
    // An environment is a valid handle to ask but keeps no records, so it shares this empty list
    // and the answer is kNoData. It is static because `records` points to it.
    static const std::vector<ErrorRecord> none;
    if (auto* err = find<ErrorHandle>(handle, htype::kError);
        err != nullptr && type == htype::kError) {
        records = &err->records;
    } else if (find<Env>(handle, htype::kEnv) != nullptr && type == htype::kEnv) {
        records = &none;
    } else {
        return status::kInvalidHandle;
    }
    // Records count from 1. With one record stored, number 1 returns it and number 2 gives
    // kNoData, which ends a caller's loop.
    if (recordNo == 0 || recordNo > records->size())
        return status::kNoData;
    const ErrorRecord& r = (*records)[recordNo - 1];
    if (errorCode != nullptr)
        *errorCode = r.code;
    if (buffer != nullptr && bufferSize > 0) {
        // One byte is kept for the terminator: a buffer of 10 takes at most 9 bytes of text. A cut
        // message still returns kSuccess.
        const size_t n = std::min<size_t>(r.text.size(), bufferSize - 1);
        std::memcpy(buffer, r.text.data(), n);
        buffer[n] = '\0';
    }
    return status::kSuccess;
}

}  // extern "C"

// Descriptors count as well as handles, since both live in the same map.
int fakeoci_live_handles() {
    return static_cast<int>(state().objects.size());
}

int fakeoci_leaked_handles() {
    return state().leaked;
}

int fakeoci_calls(const char* function) {
    // Looked up with find, so asking about a function that was never called gives 0 and adds no
    // entry.
    const auto it = state().calls.find(function);
    return it == state().calls.end() ? 0 : it->second;
}

void fakeoci_set_lob_piece_limit(unsigned bytes) {
    state().lobPieceLimit = bytes;
}

void fakeoci_set_release(int major) {
    state().release = major;
}

// Failures are added to the function's list, so a test can set up several for the same function.
void fakeoci_fail_call(const char* function, int nth, int code) {
    state().injections[function].push_back({nth, code});
}

// Registering the same connect string again replaces its path.
void fakeoci_register_service(const char* connect, const char* path) {
    state().services[connect] = path;
}

void fakeoci_refuse_sql(const char* containing, int code) {
    // A std::string cannot be made from a null pointer, so null becomes an empty string first.
    state().refusals.push_back({containing != nullptr ? containing : "", code});
}

void fakeoci_set_scn(long long scn) {
    state().scn = scn;
}

int fakeoci_as_of_reads() {
    return state().asOfReads;
}

long long fakeoci_last_as_of_scn() {
    return state().lastAsOfScn;
}

int fakeoci_read_only_transactions() {
    return state().readOnlyTransactions;
}

// Settings, injected failures, refusals and counters go back to their defaults, with release 19.
// Live objects and registered services are left alone, so handles still open stay valid and keep
// counting in fakeoci_live_handles.
void fakeoci_reset() {
    State& s = state();
    s.leaked = 0;
    s.lobPieceLimit = 0;
    s.release = 19;
    s.injections.clear();
    s.calls.clear();
    s.refusals.clear();
    s.scn = kDefaultScn;
    s.asOfReads = 0;
    s.lastAsOfScn = 0;
    s.readOnlyTransactions = 0;
}
