// Whether a Windows test program runs under Wine rather than on Windows itself: for the
// few things Wine does not do as Windows does, which a test then names as its reason.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace qm::test {

inline bool runningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace qm::test
