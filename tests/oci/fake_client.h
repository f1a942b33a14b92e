// The fake Oracle client library as the tests see it: where its file is, and its test
// hooks (oci/fake/fake_hooks.h), reached on the same loaded library the driver uses.
#pragma once

#include <memory>
#include <string>

#include "support/test_env.h"

namespace qm::test {

class FakeClient {
public:
    // The fake, opened once for the process.
    static FakeClient& get();

    static std::string path() { return QM_FAKE_OCI; }
    static std::string pathWithoutLobRead() { return QM_FAKE_OCI_NOLOBREAD; }
    // The fake with a function that needs a symbol no library defines (Linux only: a
    // Windows DLL's imports are all bound when it loads).
    static std::string pathWithUnresolvedSymbol();
    // A library that needs another, missingLibraryName(), which is not on the library path.
    static std::string pathNeedingMissingLibrary() { return QM_CLNTSH_NEEDS_GONE; }
    static std::string missingLibraryName() { return QM_GONE_LIBRARY; }

    int liveHandles() const { return liveHandles_(); }
    int leakedHandles() const { return leakedHandles_(); }
    int calls(const char* function) const { return calls_(function); }
    void setLobPieceLimit(unsigned bytes) const { setLobPieceLimit_(bytes); }
    void setRelease(int major) const { setRelease_(major); }
    void failCall(const char* function, int nth, int code) const { failCall_(function, nth, code); }
    void registerService(const std::string& connect, const std::string& file) const {
        registerService_(connect.c_str(), file.c_str());
    }
    void refuseSql(const std::string& containing, int code) const {
        refuseSql_(containing.c_str(), code);
    }
    void setScn(long long scn) const { setScn_(scn); }
    int asOfReads() const { return asOfReads_(); }
    long long lastAsOfScn() const { return lastAsOfScn_(); }
    int readOnlyTransactions() const { return readOnlyTransactions_(); }
    void reset() const { reset_(); }

private:
    struct Close {
        void operator()(void* library) const;
    };

    FakeClient();

    std::unique_ptr<void, Close> library_;
    int (*liveHandles_)() = nullptr;
    int (*leakedHandles_)() = nullptr;
    int (*calls_)(const char*) = nullptr;
    void (*setLobPieceLimit_)(unsigned) = nullptr;
    void (*setRelease_)(int) = nullptr;
    void (*failCall_)(const char*, int, int) = nullptr;
    void (*registerService_)(const char*, const char*) = nullptr;
    void (*refuseSql_)(const char*, int) = nullptr;
    void (*setScn_)(long long) = nullptr;
    int (*asOfReads_)() = nullptr;
    long long (*lastAsOfScn_)() = nullptr;
    int (*readOnlyTransactions_)() = nullptr;
    void (*reset_)() = nullptr;
};

}  // namespace qm::test
