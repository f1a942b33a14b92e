/*
 * Keeps the registry of live objects and the counters, and builds the errors that the fake's OCI
 * functions report. Such a function takes the lock from serialized, looks up its handles, then
 * calls enter, which may end the call with an injected failure. Errors go through fail, which
 * leaves a record on the error handle. The character set helpers at the end decide how stored
 * UTF-8 text reaches the caller.
 */
#include "fake_state.h"

#include <cstdio>
#include <cstdlib>

namespace fakeoci {

namespace {

struct Wording {
    int code;
    const char* older;
    const char* newer;  // null: the same text
};

constexpr Wording kTexts[] = {
    {900, "invalid SQL statement", nullptr},
    {904, "invalid identifier", nullptr},
    {922, "missing or invalid option", nullptr},
    {932, "inconsistent datatypes", nullptr},
    {942, "table or view does not exist", nullptr},
    {1002, "fetch out of sequence", nullptr},
    {1005, "null password given; logon denied", nullptr},
    {1007, "variable not in select list", nullptr},
    {1017, "invalid username/password; logon denied",
     "invalid credential or not authorized; logon denied"},
    {1031, "insufficient privileges", nullptr},
    {1405, "fetched column value is NULL", nullptr},
    {1406, "fetched column value was truncated", nullptr},
    {1555, "snapshot too old: rollback segment number  with name \"\" too small", nullptr},
    {1821, "date format not recognized", nullptr},
    {1858, "a non-numeric character was found where a numeric was expected", nullptr},
    {1882, "timezone region not found", nullptr},
    {2248, "invalid option for ALTER SESSION", nullptr},
    {3113, "end-of-file on communication channel", nullptr},
    {8180, "no snapshot found based on specified time", nullptr},
    {8181, "specified number is not a valid system change number", nullptr},
    {12154, "TNS:could not resolve the connect identifier specified",
     "Cannot connect to database. Could not find alias in the tnsnames.ora file."},
    {12514, "TNS:listener does not currently know of service requested in connect descriptor",
     "Cannot connect to database. Service is not registered with the listener."},
    {12541, "TNS:no listener", "Cannot connect. No listener at host and port."},
    {12705, "Cannot access NLS data files or invalid environment specified", nullptr},
    {22275, "invalid LOB locator specified", nullptr},
    {24300, "bad value for mode", nullptr},
    {24315, "illegal attribute type", nullptr},
    {24333, "zero iteration count", nullptr},
    {24334, "no descriptor for this position", nullptr},
    {24337, "statement handle not prepared", nullptr},
    {24338, "statement handle not executed", nullptr},
    {24343, "user defined callback error", nullptr},
    {24345, "A Truncation or null fetch error occurred", nullptr},
    {24801, "illegal parameter value in OCI lob function", nullptr},
    {24804,
     "Lob read/write functions called while another OCI LOB read/write streaming is in "
     "progress",
     nullptr},
    {24806, "LOB form mismatch", nullptr},
};

// The newer text is used only where the table has one; a code outside the table still gets a text,
// so any number can be injected.
std::string wording(int code, bool newer) {
    for (const Wording& w : kTexts) {
        if (w.code == code)
            return newer && w.newer != nullptr ? w.newer : w.older;
    }
    return "error injected by the fake client";
}

}  // namespace

// The lock lasts as long as the returned object, so the caller must keep it in a named local. The
// mutex is recursive, so a thread that already holds it can enter again without blocking itself.
std::unique_lock<std::recursive_mutex> serialized() {
    static std::recursive_mutex mutex;
    return std::unique_lock(mutex);
}

// Takes no lock itself: callers rely on the one from serialized.
State& state() {
    static State s;
    return s;
}

void destroy(Object* object) {
    State& s = state();
    // The children are gathered first because each nested destroy erases from the same map, which
    // would invalidate the iterator of a running loop.
    std::vector<Object*> children;
    for (const auto& [handle, child] : s.objects) {
        if (child->parent == object)
            children.push_back(child.get());
    }
    for (Object* child : children) {
        // Only descendants are counted, not the object the caller asked to free. A service freed
        // with one open statement adds 1, and defines below it that are marked freedWithParent add
        // nothing.
        if (!child->freedWithParent)
            ++s.leaked;
        destroy(child);
    }
    // Erased last, since this deletes the object and the children's parent pointers must stay
    // valid until they are gone.
    s.objects.erase(object);
}

// Gives the object itself when it is an environment, and null when the chain of parents ends
// without one.
Env* envOf(Object* object) {
    while (object != nullptr && object->type != htype::kEnv)
        object = object->parent;
    return static_cast<Env*>(object);
}

sword enter(const char* function, ErrorHandle* err) {
    State& s = state();
    ++s.calls[function];
    // Records of the previous call go before an injected failure adds its own, so the handle
    // describes the latest call only.
    if (err != nullptr)
        err->records.clear();
    auto it = s.injections.find(function);
    if (it == s.injections.end())
        return status::kSuccess;
    for (auto i = it->second.begin(); i != it->second.end(); ++i) {
        // With a countdown of 2, the first call lowers it to 1 and goes on; the second reaches 0
        // and fails. The entry is then erased, so it fires once.
        if (--i->countdown == 0) {
            // Copied before the erase, which invalidates the iterator.
            const int code = i->code;
            it->second.erase(i);
            return fail(err, code);
        }
    }
    return status::kSuccess;
}

sword fail(ErrorHandle* err, int code, const std::string& detail) {
    if (err == nullptr)
        return status::kError;
    const bool newer = state().release >= 23;
    char head[16];
    // Codes are padded to five digits: 942 gives "ORA-00942: ".
    std::snprintf(head, sizeof head, "ORA-%05d: ", code);
    std::string text = head + wording(code, newer) + detail + "\n";
    if (newer) {
        char help[96];
        std::snprintf(help, sizeof help, "Help: https://docs.oracle.com/error-help/db/ora-%05d/\n",
                      code);
        text += help;
    }
    // Appended, so several failures within one call keep their order.
    err->records.push_back({code, text});
    return status::kError;
}

// Names are matched exactly, letter case included.
ub2 charsetId(const std::string& name) {
    if (name == "AL32UTF8")
        return kAl32Utf8;
    if (name == "UTF8")
        return 871;
    if (name == "WE8MSWIN1252")
        return 178;
    return 1;  // US7ASCII
}

ub2 nlsLangCharset() {
    const char* lang = std::getenv("NLS_LANG");
    const std::string value = lang != nullptr ? lang : "";
    const size_t dot = value.find('.');
    // "AMERICAN_AMERICA.UTF8" gives 871; without a dot, or with the variable unset, the answer is
    // 0 and the caller chooses.
    return dot == std::string::npos ? 0 : charsetId(value.substr(dot + 1));
}

std::string inCharset(const std::string& utf8, ub2 charset) {
    if (charset == kAl32Utf8 || charset == 871)
        return utf8;
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            // Continuation bytes match neither branch and are dropped, so the two bytes of "é"
            // become a single '?' and the result can be shorter than the input.
            out += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            out += '?';  // the lead byte stands for the whole character
        }
    }
    return out;
}

}  // namespace fakeoci
