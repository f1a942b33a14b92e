/*
 * Opens the fake Oracle client library at run time and looks up its test hooks by name. The first
 * call of get() builds the single client, which opens the library and fills one function pointer
 * per hook; the methods in the header then call straight through those pointers. A library that
 * cannot be opened or lacks a hook throws, so a client that exists has all its pointers set.
 */
#include "oci/fake_client.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdexcept>

#include "platform/system_text.h"

namespace qm::test {

namespace {

#ifdef _WIN32
void* openFake() {
    HMODULE library = ::LoadLibraryW(platform::pathFromUtf8(QM_FAKE_OCI).c_str());
    if (library == nullptr) {
        throw std::runtime_error("cannot open the fake Oracle client " + std::string(QM_FAKE_OCI) +
                                 ": Windows error " + std::to_string(::GetLastError()));
    }
    return reinterpret_cast<void*>(library);
}

void* symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
void* openFake() {
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, RTLD_LOCAL keeps
    // the fake's names from satisfying other libraries, and RTLD_NODELETE keeps its code and state
    // in place after dlclose.
    void* library = dlopen(QM_FAKE_OCI, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr)
        throw std::runtime_error(std::string("cannot open the fake Oracle client: ") + dlerror());
    return library;
}

void* symbol(void* library, const char* name) {
    return dlsym(library, name);
}
#endif

// The slot's type becomes the function's signature unchecked, so the header's pointer types have
// to match the library's exports.
template <typename Fn>
void hook(void* library, const char* name, Fn& slot) {
    void* address = symbol(library, name);
    if (address == nullptr)
        throw std::runtime_error(std::string("the fake Oracle client lacks ") + name);
    slot = reinterpret_cast<Fn>(address);
}
}  // namespace

#ifndef _WIN32
std::string FakeClient::pathWithUnresolvedSymbol() {
    return QM_FAKE_OCI_LAZY;
}
#endif

FakeClient& FakeClient::get() {
    // If the constructor throws, the next call tries again.
    static FakeClient client;
    return client;
}

void FakeClient::Close::operator()(void* library) const {
#ifdef _WIN32
    ::FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

FakeClient::FakeClient() {
    // The same library the driver opens from the same path: one copy, one set of handles.
    // Like the driver, it stays mapped for the whole process.
    library_.reset(openFake());
    // library_ already owns the handle, so a hook that throws below still gets it closed.
    void* library = library_.get();
    hook(library, "fakeoci_live_handles", liveHandles_);
    hook(library, "fakeoci_leaked_handles", leakedHandles_);
    hook(library, "fakeoci_calls", calls_);
    hook(library, "fakeoci_set_lob_piece_limit", setLobPieceLimit_);
    hook(library, "fakeoci_set_release", setRelease_);
    hook(library, "fakeoci_fail_call", failCall_);
    hook(library, "fakeoci_register_service", registerService_);
    hook(library, "fakeoci_refuse_sql", refuseSql_);
    hook(library, "fakeoci_set_scn", setScn_);
    hook(library, "fakeoci_as_of_reads", asOfReads_);
    hook(library, "fakeoci_last_as_of_scn", lastAsOfScn_);
    hook(library, "fakeoci_read_only_transactions", readOnlyTransactions_);
    hook(library, "fakeoci_reset", reset_);
}

}  // namespace qm::test
