/*
 * Finds values in a growing list of key=value lines without scanning it anew each time. Each
 * lookup first indexes the lines added since the last one. Only line numbers are stored, and a
 * shorter list is the only change noticed, so rebuild() must follow any edit that alters or moves
 * keys.
 */
#include "shell/key_line_index.h"

#include "platform/text.h"

namespace qm::shell {

void KeyLineIndex::rebuild() {
    firstLine_.clear();
    indexed_ = 0;
}

void KeyLineIndex::catchUp(const std::vector<std::string>& lines) {
    if (lines.size() < indexed_)
        rebuild();
    for (; indexed_ < lines.size(); ++indexed_) {
        const std::string& line = lines[indexed_];
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // emplace keeps an earlier line of the same key: the first line wins.
        firstLine_.emplace(text::toLowerAscii(std::string_view(line).substr(0, equals)), indexed_);
    }
}

std::string KeyLineIndex::value(const std::vector<std::string>& lines, std::string_view key) {
    catchUp(lines);
    const auto found = firstLine_.find(text::toLowerAscii(key));
    if (found == firstLine_.end())
        return {};
    const std::string& line = lines[found->second];
    // Only lines with an equals sign are indexed, so the search finds one here.
    return line.substr(line.find('=') + 1);
}

}  // namespace qm::shell
