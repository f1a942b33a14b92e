// Finding and opening the Oracle client library at run time.
//
// Nothing of Oracle is linked into the program: the client library is looked for only
// when an Oracle connection is opened, so that the program builds, starts and converts
// the sample schema on machines without any Oracle software. Where it is looked for, in
// order:
//   1. the program's client library setting (QUILLMERE_ORACLE_CLIENT): a folder holding
//      the library, or the library file itself;
//   2. the plain names libclntsh.so, libclntsh.so.23.1, .21.1, .20.1, .19.1, .18.1,
//      .12.1, .11.1, which the system's loader finds on the library path;
//   3. $ORACLE_HOME/lib/libclntsh.so, for the Oracle home the program was given.
// On Windows the library is oci.dll: in the setting's folder, then on PATH (the usual
// search), then in %ORACLE_HOME%\bin.
// A library that opened stays open for the rest of the process: the Oracle client keeps
// threads and exit handlers of its own, and taking its code away under them would crash.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/driver_options.h"
#include "db/oci/oci_api.h"

namespace qm::db::oci {

// The entry points of one opened client library.
struct Functions {
    EnvNlsCreateFn envNlsCreate = nullptr;
    HandleAllocFn handleAlloc = nullptr;
    HandleFreeFn handleFree = nullptr;
    DescriptorAllocFn descriptorAlloc = nullptr;
    DescriptorFreeFn descriptorFree = nullptr;
    ErrorGetFn errorGet = nullptr;
    Logon2Fn logon2 = nullptr;
    LogoffFn logoff = nullptr;
    StmtPrepare2Fn stmtPrepare2 = nullptr;
    StmtReleaseFn stmtRelease = nullptr;
    StmtExecuteFn stmtExecute = nullptr;
    StmtFetch2Fn stmtFetch2 = nullptr;
    AttrGetFn attrGet = nullptr;
    AttrSetFn attrSet = nullptr;
    ParamGetFn paramGet = nullptr;
    DefineByPos2Fn defineByPos2 = nullptr;
    DefineDynamicFn defineDynamic = nullptr;
    LobRead2Fn lobRead2 = nullptr;
};

// Gives back a library handle. Libraries are opened with RTLD_NODELETE (pinned on
// Windows), so this only drops the reference: the code stays mapped.
struct CloseLibrary {
    void operator()(void* handle) const;
};
using LibraryHandle = std::unique_ptr<void, CloseLibrary>;

class ClientLibrary {
public:
    ClientLibrary(std::string location, LibraryHandle handle, const Functions& functions)
        : location_(std::move(location)), handle_(std::move(handle)), functions_(functions) {}

    // The name it was opened by.
    const std::string& location() const { return location_; }
    const Functions& fn() const { return functions_; }

private:
    std::string location_;
    LibraryHandle handle_;
    Functions functions_;
};

// The names tried, in order, for the given setting and ORACLE_HOME (each may be null or
// empty for "not set"). A setting that names an existing folder stands for the library
// names inside it; any other setting is taken as the library file.
std::vector<std::string> candidateNames(const char* setting, const char* oracleHome);

// The client library for this process: the first candidate (for the setting and Oracle
// home of `options`) that opens and has every function the driver calls. Symbols are bound
// lazily, as Oracle's own drivers open the client: a function of the client that the
// driver never calls may need a part the machine lacks without refusing the library.
// Throws qm::Error when none opens, naming every name tried, the system's reason and
// what to install, or when the library that opened lacks a function, naming the function.
std::shared_ptr<const ClientLibrary> loadClientLibrary(const OracleOptions& options);

// Why no candidate opened, from each name tried and the loader's reason for it: the
// reason of a library that exists but failed (a missing dependency, a 32-bit file) comes
// before the names that are simply not there, and a missing libaio.so.1 gets its fix.
std::string loadFailureMessage(const std::vector<std::string>& names,
                               const std::vector<std::string>& reasons);

}  // namespace qm::db::oci
