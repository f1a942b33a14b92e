#include "engine/settings/run_log_path.h"

#include <system_error>

#include "platform/system_text.h"
#include "platform/text_file.h"

namespace qm::engine {

namespace {

// Both paths spelled alike (".", "..", doubled separators and the current folder taken
// out), or, where both exist, one file under two names (a link, or a file system that
// ignores letter case).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto spelled = [](const std::filesystem::path& p) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
        return (ec ? p : absolute).lexically_normal();
    };
    if (spelled(a) == spelled(b))
        return true;
    std::error_code ec;  // either one missing: two different files
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::filesystem::path runLogPath(const std::filesystem::path& settingsFile) {
    return platform::replaceExtension(settingsFile, ".log");
}

std::optional<std::string> runLogOverwritesSettings(const std::filesystem::path& settingsFile) {
    const std::filesystem::path log = runLogPath(settingsFile);
    if (!sameFile(settingsFile, log))
        return std::nullopt;
    return "The settings file \"" + platform::utf8Of(settingsFile) +
           "\" cannot be run: its run log would be written to \"" + platform::utf8Of(log) +
           "\", over the settings file itself. Give the settings file another extension, "
           "such as .qmset.";
}

}  // namespace qm::engine
