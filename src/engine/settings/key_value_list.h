// The hidden key=value list that a batch settings file is loaded into, and the lookups
// the unattended run makes on it.
//
// A line's key is the text before its first "="; the value is everything after it,
// unchanged. Keys match without regard to ASCII letter case, and the first matching
// line wins. A line without "=" (a blank line, say) never matches, but it still counts
// as a line: the run numbers the table keys up to the line count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::engine {

class KeyValueList {
public:
    // Replaces the list with the lines of `text`, split at CR LF, a lone CR or a lone LF.
    void loadFromText(std::string_view text);

    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t lineCount() const { return lines_.size(); }

    // The value of the first line with `key`; empty when there is none.
    std::string value(std::string_view key) const;
    bool contains(std::string_view key) const;

private:
    const std::string* find(std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace qm::engine
