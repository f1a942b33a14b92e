#include "app/help_page.h"

#include <system_error>

namespace qm::app {

std::vector<std::filesystem::path> helpPageCandidates(const std::filesystem::path& programFolder) {
    return {programFolder / "docs" / "help.html",
            programFolder / ".." / "share" / "quillmere" / "help.html"};
}

std::filesystem::path helpPagePath(const std::filesystem::path& programFolder) {
    const auto candidates = helpPageCandidates(programFolder);
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return std::filesystem::weakly_canonical(candidate, ec);
        }
    }
    return candidates.front().lexically_normal();
}

std::string fileUrl(const std::filesystem::path& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char ch : std::filesystem::absolute(path).generic_string()) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                           (ch >= '0' && ch <= '9') || ch == '/' || ch == '-' || ch == '.' ||
                           ch == '_' || ch == '~';
        if (plain) {
            url += static_cast<char>(ch);
        } else {
            url += '%';
            url += kHex[ch >> 4];
            url += kHex[ch & 0xF];
        }
    }
    return url;
}

}  // namespace qm::app
