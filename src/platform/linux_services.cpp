/*
 * Reads the /proc/self/exe link through the non-throwing overload, so a failure selects the
 * fallback instead of raising an exception.
 */
#include "platform/linux_services.h"

#include <system_error>

namespace qm::platform {

std::filesystem::path programPath(const std::filesystem::path& fallback) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? fallback : self;
}

}  // namespace qm::platform
