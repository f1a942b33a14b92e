#include "oci/fake_client.h"

#include <dlfcn.h>

#include <stdexcept>

namespace qm::test {

namespace {
template <typename Fn>
void hook(void* library, const char* name, Fn& slot) {
    void* address = dlsym(library, name);
    if (address == nullptr)
        throw std::runtime_error(std::string("the fake Oracle client lacks ") + name);
    slot = reinterpret_cast<Fn>(address);
}
}  // namespace

FakeClient& FakeClient::get() {
    static FakeClient client;
    return client;
}

void FakeClient::Close::operator()(void* library) const {
    dlclose(library);
}

FakeClient::FakeClient() {
    // The same library the driver opens from the same path: one copy, one set of handles.
    // Like the driver, it stays mapped for the whole process.
    library_.reset(dlopen(QM_FAKE_OCI, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    void* library = library_.get();
    if (library == nullptr)
        throw std::runtime_error(std::string("cannot open the fake Oracle client: ") + dlerror());
    hook(library, "fakeoci_live_handles", liveHandles_);
    hook(library, "fakeoci_leaked_handles", leakedHandles_);
    hook(library, "fakeoci_calls", calls_);
    hook(library, "fakeoci_set_lob_piece_limit", setLobPieceLimit_);
    hook(library, "fakeoci_set_release", setRelease_);
    hook(library, "fakeoci_fail_call", failCall_);
    hook(library, "fakeoci_register_service", registerService_);
    hook(library, "fakeoci_reset", reset_);
}

}  // namespace qm::test
