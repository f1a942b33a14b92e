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
    // The bytes of the UTF-8 form: a path's narrow string on Windows is in the ANSI code
    // page, where a folder name such as "Jürgen" would turn into other bytes or be lost.
    const std::u8string generic = std::filesystem::absolute(path).generic_u8string();
    std::string url = "file://";
    // A drive path (C:/...) gets the third slash that a Unix path brings with it.
    if (!generic.empty() && generic.front() != u8'/')
        url += '/';
    for (const char8_t ch : generic) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                           (ch >= '0' && ch <= '9') || ch == '/' || ch == '-' || ch == '.' ||
                           ch == '_' || ch == '~' || ch == ':';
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
