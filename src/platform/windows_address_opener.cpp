#include "platform/windows_address_opener.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>

#include "platform/error.h"
#include "platform/windows_com.h"
#include "platform/windows_wide.h"

namespace qm::platform {

void ShellAddressOpener::open(const std::string& address) {
    // The shell may hand the address to handlers that need COM on this thread; most
    // addresses open without it, so its failure stops nothing.
    std::optional<ComApartment> com;
    try {
        com.emplace("");
    } catch (const Error&) {
    }
    ::ShellExecuteW(nullptr, L"open", wideOf(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace qm::platform
