#include "platform/windows_services.h"

#include <windows.h>

#include <string>

namespace qm::platform {

std::filesystem::path programPath(const std::filesystem::path& fallback) {
    // A path may be longer than MAX_PATH; the call says so only by filling the buffer.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return fallback;
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() >= 32768)  // the longest path the system has
            return fallback;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace qm::platform
