#include "platform/text_file.h"

#include <string_view>

#include "platform/encoding.h"
#include "platform/file_io.h"

namespace qm::platform {

void writeTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += "\r\n";
    }
    overwriteFile(path, content, 0666);
}

std::string readTextFile(const std::filesystem::path& path) {
    std::string bytes = readWholeFile(path);
    std::string_view view = bytes;
    if (view.starts_with("\xEF\xBB\xBF")) {
        view.remove_prefix(3);
        return repairedUtf8(view);
    }
    if (view.starts_with("\xFF\xFE"))
        return utf16ToUtf8(view.substr(2), false);
    if (view.starts_with("\xFE\xFF"))
        return utf16ToUtf8(view.substr(2), true);
    if (isValidUtf8(view))
        return bytes;
    return windows1252ToUtf8(view);
}

std::filesystem::path replaceExtension(std::filesystem::path path, const std::string& extension) {
    path.replace_extension(extension);
    return path;
}

}  // namespace qm::platform
