#include "platform/text_file.h"

#include "platform/encoding.h"
#include "platform/file_io.h"

#ifdef _WIN32
#include "platform/windows_code_page.h"
#endif

namespace qm::platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The text of a file's bytes; `unmarked` decodes bytes without a mark that are no valid
// UTF-8.
template <typename Unmarked>
std::string decoded(std::string_view bytes, Unmarked unmarked) {
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
        return repairedUtf8(bytes);
    }
    if (bytes.starts_with("\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), true);
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return unmarked(bytes);
}

}  // namespace

void writeTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += "\r\n";
    }
#ifdef _WIN32
    content = textFileBytes(content, ansiCodePage());
#endif
    overwriteFile(path, content, 0666);
}

std::string readTextFile(const std::filesystem::path& path) {
    const std::string bytes = readWholeFile(path);
#ifdef _WIN32
    return textOfFileBytes(bytes, ansiCodePage());
#else
    return decoded(bytes, windows1252ToUtf8);
#endif
}

#ifdef _WIN32

std::string textFileBytes(std::string_view text, unsigned codePage) {
    if (auto bytes = utf8ToCodePage(text, codePage);
        bytes && textOfFileBytes(*bytes, codePage) == text) {
        return *std::move(bytes);
    }
    // Text that is no valid UTF-8 (it cannot come from the program's own texts) keeps its
    // bytes, as on Linux, and reads back with the broken sequences shown as U+FFFD.
    std::string marked(kUtf8Mark);
    marked += text;
    return marked;
}

std::string textOfFileBytes(std::string_view bytes, unsigned codePage) {
    return decoded(bytes, [codePage](std::string_view unmarked) {
        return codePageToUtf8(unmarked, codePage);
    });
}

#endif

std::filesystem::path replaceExtension(std::filesystem::path path, const std::string& extension) {
    path.replace_extension(extension);
    return path;
}

}  // namespace qm::platform
