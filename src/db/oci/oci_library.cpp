/*
 * Opens an Oracle client library at run time and turns its exported functions into a table of
 * typed pointers. loadClientLibrary gets an ordered list from candidateNames and goes through it:
 * openLibrary opens a name, bindAll fills the table, and the result is put in a registry that is
 * asked before a name is opened again. The registry and its mutex are shared by the whole process,
 * and the mutex is held for the full search. When no name opens, the reasons gathered on the way
 * go to loadFailureMessage, which picks one to show. Both platform branches offer the same helpers
 * to the common code after them.
 */
#include "db/oci/oci_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/error.h"
#include "platform/system_text.h"
#include "platform/text.h"

namespace qm::db::oci {

namespace {

// Null and the empty string both count as not set, so loadClientLibrary can pass the c_str() of an
// option that was left empty.
bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

#ifdef _WIN32

constexpr std::string_view kBaseName = "oci.dll";
constexpr std::string_view kHomeFolder = "bin";

constexpr std::string_view kInstallHint =
    "Install Oracle Instant Client 19 or later for 64-bit Windows (Basic or Basic Light, with "
    "the Microsoft Visual C++ runtime it names) and add its folder to PATH, or set "
    "QUILLMERE_ORACLE_CLIENT to that folder";

// Our words for a name that is not there at all: the system says "module not found" both
// for that and for a library whose own dependencies are missing, and says it in the
// language of the installation.
std::string notThereReason(const std::string& name) {
    // notThere compares a reason with this exact text, so both sides have to keep building it
    // here.
    return name + ": no such file";
}

// Asked after a failed load, to tell an absent file from one that is present but would not load. A
// name with a folder is checked in that place alone; a plain name goes through the system's search
// path.
bool libraryFileExists(const std::string& name) {
    const std::filesystem::path path = platform::pathFromUtf8(name);
    if (path.has_parent_path()) {
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    }
    wchar_t found[MAX_PATH];
    // Zero means not found. A path too long for the buffer returns the length it needs, which is
    // not zero and so still counts as found.
    return ::SearchPathW(nullptr, path.c_str(), nullptr, MAX_PATH, found, nullptr) != 0;
}

std::string systemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address in `buffer`, hence the cast; LocalFree
    // releases it and accepts the null that a failed call leaves. Inserts are ignored because
    // there are no arguments to fill a message's placeholders.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    // System messages end in a line break, which would split the sentence this text is put into.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "system error " + std::to_string(code);
    return platform::utf8Of(std::filesystem::path(text));
}

void* openLibrary(const std::string& name, std::string& reason) {
    const std::filesystem::path path = platform::pathFromUtf8(name);
    // A library named by its folder takes its own dependencies (the rest of the Instant
    // Client) from that folder; a plain name is searched the usual way, PATH included.
    HMODULE module =
        path.has_parent_path()
            ? ::LoadLibraryExW(path.c_str(), nullptr,
                               LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)
            : ::LoadLibraryW(path.c_str());
    if (module == nullptr) {
        // Read at once, because the file check below makes system calls that can replace the last
        // error.
        const DWORD code = ::GetLastError();
        if (!libraryFileExists(name)) {
            reason = notThereReason(name);
        } else {
            reason = name + ": " + systemMessage(code);
            if (code == ERROR_MOD_NOT_FOUND)
                reason += " (a library that it needs is missing)";
        }
        return nullptr;
    }
    // Pinned, as RTLD_NODELETE does on Linux: the client's threads outlive our handle.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCWSTR>(::GetProcAddress(module, "OCIEnvNlsCreate")),
                         &pinned);
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), name));
}

bool notThere(const std::string& name, const std::string& reason) {
    return reason == notThereReason(name);
}

#else

constexpr std::string_view kBaseName = "libclntsh.so";
constexpr std::string_view kHomeFolder = "lib";
// Tried in this order after the bare name, so among versioned files on the library path the newest
// listed release wins; ".19.1" stands for libclntsh.so.19.1. A release missing from this list is
// found only through the bare name or a setting that names its file.
constexpr std::string_view kVersions[] = {".23.1", ".21.1", ".20.1", ".19.1",
                                          ".18.1", ".12.1", ".11.1"};

constexpr std::string_view kInstallHint =
    "Install Oracle Instant Client 19 or later (Basic or Basic Light) and add its folder to "
    "the library path (LD_LIBRARY_PATH, or a file in /etc/ld.so.conf.d followed by ldconfig), "
    "or set QUILLMERE_ORACLE_CLIENT to that folder";

constexpr std::string_view kLibaio = "libaio.so.1";
constexpr std::string_view kLibaioHint =
    "The Oracle client needs libaio.so.1: install libaio1 (Debian 12) or libaio1t64 (Debian "
    "13, Ubuntu 24.04). The newer releases name the file libaio.so.1t64; link it under the "
    "old name with: sudo ln -s /usr/lib/x86_64-linux-gnu/libaio.so.1t64 "
    "/usr/lib/x86_64-linux-gnu/libaio.so.1 (see the README, \"Oracle client\"). ";

void* openLibrary(const std::string& name, std::string& reason) {
    dlerror();
    // RTLD_LAZY leaves functions unresolved until they are called, RTLD_LOCAL keeps the client's
    // symbols from resolving those of libraries loaded later, and RTLD_NODELETE keeps the code
    // mapped after dlclose.
    void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* text = dlerror();
        reason = text != nullptr ? text : "unknown reason";
    }
    return handle;
}

void* findSymbol(void* handle, const char* name) {
    return dlsym(handle, name);
}

// The loader's words for a name that is not there at all, as opposed to a library that
// is there and failed: "<name>: cannot open shared object file: ...".
bool notThere(const std::string& name, const std::string& reason) {
    // Only a match at the very start counts. When a dependency is missing, the loader puts the
    // dependency's name first: for libclntsh.so, a reason starting "libaio.so.1: cannot open
    // shared object file" gives false, so it is treated as a real failure.
    return reason.rfind(name + ": cannot open shared object file", 0) == 0;
}

#endif

// A name that is not exported leaves its slot null and is noted in `missing`, so the lookups go on
// and one error can list them all. The compiler cannot check the name against the slot's type: a
// wrong pair would build and then be called with the wrong signature.
template <typename Fn>
void bind(void* handle, const char* name, Fn& slot, std::vector<std::string>& missing) {
    void* address = findSymbol(handle, name);
    if (address == nullptr) {
        missing.emplace_back(name);
        return;
    }
    slot = reinterpret_cast<Fn>(address);
}

// Each member of Functions needs its line here. One added without it would stay null unreported,
// since `missing` learns only of names that were looked up.
Functions bindAll(void* handle, std::vector<std::string>& missing) {
    Functions f;
    bind(handle, "OCIEnvNlsCreate", f.envNlsCreate, missing);
    bind(handle, "OCIHandleAlloc", f.handleAlloc, missing);
    bind(handle, "OCIHandleFree", f.handleFree, missing);
    bind(handle, "OCIDescriptorAlloc", f.descriptorAlloc, missing);
    bind(handle, "OCIDescriptorFree", f.descriptorFree, missing);
    bind(handle, "OCIErrorGet", f.errorGet, missing);
    bind(handle, "OCILogon2", f.logon2, missing);
    bind(handle, "OCILogoff", f.logoff, missing);
    bind(handle, "OCIStmtPrepare2", f.stmtPrepare2, missing);
    bind(handle, "OCIStmtRelease", f.stmtRelease, missing);
    bind(handle, "OCIStmtExecute", f.stmtExecute, missing);
    bind(handle, "OCIStmtFetch2", f.stmtFetch2, missing);
    bind(handle, "OCIAttrGet", f.attrGet, missing);
    bind(handle, "OCIAttrSet", f.attrSet, missing);
    bind(handle, "OCIParamGet", f.paramGet, missing);
    bind(handle, "OCIDefineByPos2", f.defineByPos2, missing);
    bind(handle, "OCIDefineDynamic", f.defineDynamic, missing);
    bind(handle, "OCILobRead2", f.lobRead2, missing);
    return f;
}

// Libraries that opened, by the name they were opened under; kept for the process.
class Registry {
public:
    std::shared_ptr<const ClientLibrary> find(const std::string& name) {
        const auto it = opened_.find(name);
        return it != opened_.end() ? it->second : nullptr;
    }
    void add(const std::string& name, std::shared_ptr<const ClientLibrary> library) {
        opened_[name] = std::move(library);
    }
    // find and add take no lock themselves; the caller holds this mutex from the lookup until the
    // new entry is in.
    std::mutex& mutex() { return mutex_; }

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ClientLibrary>> opened_;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// unique_ptr skips its deleter for null, so the handle is one that really opened, including that
// of a library refused for missing functions.
void CloseLibrary::operator()(void* handle) const {
#ifdef _WIN32
    ::FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

// With the existing folder /opt/ic as the setting and /opt/ora as the home, Linux gets eight names
// inside /opt/ic, the eight plain names, then /opt/ora/lib/libclntsh.so: seventeen in all. A
// setting goes first but does not replace the others.
std::vector<std::string> candidateNames(const char* setting, const char* oracleHome) {
    std::vector<std::string> names;
    // The plain names the system's loader searches for: the base name, and on Linux the
    // versioned names an Instant Client without the development links has.
    auto plainNames = [] {
        std::vector<std::string> plain{std::string(kBaseName)};
#ifndef _WIN32
        for (std::string_view v : kVersions)
            plain.push_back(std::string(kBaseName) + std::string(v));
#endif
        return plain;
    };
    auto inFolder = [](const std::filesystem::path& folder, const std::string& name) {
        return platform::utf8Of(folder / platform::pathFromUtf8(name));
    };
    if (isSet(setting)) {
        const std::filesystem::path named = platform::pathFromUtf8(setting);
        std::error_code ec;
        // A path that does not exist or cannot be examined also gives false, so it is tried as a
        // library file and its failure can reach the message.
        if (std::filesystem::is_directory(named, ec)) {
            for (const std::string& plain : plainNames())
                names.push_back(inFolder(named, plain));
        } else {
            names.emplace_back(setting);
        }
    }
    for (const std::string& plain : plainNames())
        names.push_back(plain);
    if (isSet(oracleHome)) {
        const std::string inHome = inFolder(
            platform::pathFromUtf8(oracleHome) / std::string(kHomeFolder), std::string(kBaseName));
        // The comparison is by text, so the same file spelled another way is simply tried again.
        bool known = false;
        for (const std::string& n : names)
            known = known || n == inHome;
        if (!known)
            names.push_back(inHome);
    }
    return names;
}

std::shared_ptr<const ClientLibrary> loadClientLibrary(const OracleOptions& options) {
    const std::vector<std::string> names =
        candidateNames(options.clientLibrary.c_str(), options.oracleHome.c_str());
    Registry& known = registry();
    // Threads that open their first connection together wait here, and the later one then finds
    // the library registered.
    std::lock_guard lock(known.mutex());
    std::vector<std::string> reasons;
    for (const std::string& name : names) {
        if (auto library = known.find(name))
            return library;
        std::string reason;
        LibraryHandle opened(openLibrary(name, reason));
        if (!opened) {
            // Each failed name adds exactly one reason, in step with `names`, because
            // loadFailureMessage pairs the two by index.
            reasons.push_back(reason);
            continue;
        }
        std::vector<std::string> missing;
        const Functions functions = bindAll(opened.get(), missing);
        // An incomplete library ends the search instead of passing to the next candidate; `opened`
        // gives its handle back as the exception leaves.
        if (!missing.empty()) {
            throw Error("The Oracle client library " + name + " lacks the function" +
                        (missing.size() > 1 ? "s " : " ") + text::join(missing, ", ") +
                        " that Quillmere calls: it is older than Oracle Client 12.1, or not an "
                        "Oracle client library. " +
                        std::string(kInstallHint));
        }
        auto library = std::make_shared<const ClientLibrary>(name, std::move(opened), functions);
        // Registered only after every function was bound, so a library that find returns has no
        // null slot.
        known.add(name, library);
        return library;
    }
    throw Error(loadFailureMessage(names, reasons));
}

std::string loadFailureMessage(const std::vector<std::string>& names,
                               const std::vector<std::string>& reasons) {
    std::string reason = "unknown reason";
    // The first reason that is not a plain absence wins. If three names are absent and the fourth
    // lacks a dependency, the fourth reason is shown; if all are absent, the first one stays.
    for (size_t i = 0; i < reasons.size(); ++i) {
        if (i >= names.size() || !notThere(names[i], reasons[i])) {
            reason = reasons[i];
            break;
        }
        if (i == 0)
            reason = reasons[i];
    }
    // The width is that of this program, 64 where a pointer takes eight bytes, and the library has
    // to match it.
    std::string message = "The Oracle client library could not be loaded (a " +
                          std::to_string(sizeof(void*) * 8) + "-bit " + std::string(kBaseName) +
                          " is needed). Tried: " + text::join(names, ", ") +
                          ". The system's reason: " + reason + ". ";
#ifndef _WIN32
    if (reason.find(kLibaio) != std::string::npos)
        message += kLibaioHint;
#endif
    return message + std::string(kInstallHint);
}

}  // namespace qm::db::oci
