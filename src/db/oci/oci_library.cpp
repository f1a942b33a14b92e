#include "db/oci/oci_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/error.h"
#include "platform/text.h"

namespace qm::db::oci {

namespace {

constexpr std::string_view kBaseName = "libclntsh.so";
constexpr std::string_view kVersions[] = {".23.1", ".21.1", ".20.1", ".19.1",
                                          ".18.1", ".12.1", ".11.1"};
constexpr const char* kSettingName = "QUILLMERE_ORACLE_CLIENT";

constexpr std::string_view kInstallHint =
    "Install Oracle Instant Client 19 or later (Basic or Basic Light) and add its folder to "
    "the library path (LD_LIBRARY_PATH, or a file in /etc/ld.so.conf.d followed by ldconfig), "
    "or set QUILLMERE_ORACLE_CLIENT to that folder";

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

std::string lastLoaderError() {
    const char* reason = dlerror();
    return reason != nullptr ? reason : "unknown reason";
}

constexpr std::string_view kLibaio = "libaio.so.1";
constexpr std::string_view kLibaioHint =
    "The Oracle client needs libaio.so.1: install libaio1 (Debian 12) or libaio1t64 (Debian "
    "13, Ubuntu 24.04). The newer releases name the file libaio.so.1t64; link it under the "
    "old name with: sudo ln -s /usr/lib/x86_64-linux-gnu/libaio.so.1t64 "
    "/usr/lib/x86_64-linux-gnu/libaio.so.1 (see the README, \"Oracle client\"). ";

// The loader's words for a name that is not there at all, as opposed to a library that
// is there and failed: "<name>: cannot open shared object file: ...".
bool notThere(const std::string& name, const std::string& reason) {
    return reason.rfind(name + ": cannot open shared object file", 0) == 0;
}

template <typename Fn>
void bind(void* handle, const char* name, Fn& slot, std::vector<std::string>& missing) {
    void* address = dlsym(handle, name);
    if (address == nullptr) {
        missing.emplace_back(name);
        return;
    }
    slot = reinterpret_cast<Fn>(address);
}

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

void CloseLibrary::operator()(void* handle) const {
    dlclose(handle);
}

std::vector<std::string> candidateNames(const char* setting, const char* oracleHome) {
    std::vector<std::string> names;
    auto addFolder = [&names](const std::filesystem::path& folder) {
        names.push_back((folder / kBaseName).string());
        for (std::string_view v : kVersions)
            names.push_back((folder / (std::string(kBaseName) + std::string(v))).string());
    };
    if (isSet(setting)) {
        std::error_code ec;
        if (std::filesystem::is_directory(setting, ec)) {
            addFolder(setting);
        } else {
            names.emplace_back(setting);
        }
    }
    names.emplace_back(kBaseName);
    for (std::string_view v : kVersions)
        names.push_back(std::string(kBaseName) + std::string(v));
    if (isSet(oracleHome)) {
        const std::string inHome = (std::filesystem::path(oracleHome) / "lib" / kBaseName).string();
        bool known = false;
        for (const std::string& n : names)
            known = known || n == inHome;
        if (!known)
            names.push_back(inHome);
    }
    return names;
}

std::shared_ptr<const ClientLibrary> loadClientLibrary() {
    const std::vector<std::string> names =
        candidateNames(std::getenv(kSettingName), std::getenv("ORACLE_HOME"));
    Registry& known = registry();
    std::lock_guard lock(known.mutex());
    std::vector<std::string> reasons;
    for (const std::string& name : names) {
        if (auto library = known.find(name))
            return library;
        dlerror();
        LibraryHandle opened(dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE));
        if (!opened) {
            reasons.push_back(lastLoaderError());
            continue;
        }
        std::vector<std::string> missing;
        const Functions functions = bindAll(opened.get(), missing);
        if (!missing.empty()) {
            throw Error("The Oracle client library " + name + " lacks the function" +
                        (missing.size() > 1 ? "s " : " ") + text::join(missing, ", ") +
                        " that Quillmere calls: it is older than Oracle Client 12.1, or not an "
                        "Oracle client library. " +
                        std::string(kInstallHint));
        }
        auto library = std::make_shared<const ClientLibrary>(name, std::move(opened), functions);
        known.add(name, library);
        return library;
    }
    throw Error(loadFailureMessage(names, reasons));
}

std::string loadFailureMessage(const std::vector<std::string>& names,
                               const std::vector<std::string>& reasons) {
    std::string reason = "unknown reason";
    for (size_t i = 0; i < reasons.size(); ++i) {
        if (i >= names.size() || !notThere(names[i], reasons[i])) {
            reason = reasons[i];
            break;
        }
        if (i == 0)
            reason = reasons[i];
    }
    std::string message = "The Oracle client library could not be loaded (a " +
                          std::to_string(sizeof(void*) * 8) + "-bit " + std::string(kBaseName) +
                          " is needed). Tried: " + text::join(names, ", ") +
                          ". The system's reason: " + reason + ". ";
    if (reason.find(kLibaio) != std::string::npos)
        message += kLibaioHint;
    return message + std::string(kInstallHint);
}

}  // namespace qm::db::oci
