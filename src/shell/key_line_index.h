// A lookup index over key=value lines, for lists too long to scan once per key (a
// settings file may list hundreds of thousands of tables, each looked up by its key).
//
// It answers exactly as `lookupText` does: the key is the text before a line's first "=",
// keys match without regard to ASCII letter case, the first matching line wins, and a
// line without "=" never matches. The index follows lines added at the end of the list
// it was built from (they are indexed at the next lookup) and is built anew when the list
// has become shorter; a list changed in any other way must be handed to `rebuild`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::shell {

class KeyLineIndex {
public:
    // The value of the first line of `lines` whose key is `key`; empty when there is none.
    std::string value(const std::vector<std::string>& lines, std::string_view key);

    // Forgets everything indexed so far; the next lookup indexes `lines` from the top.
    void rebuild();

private:
    void catchUp(const std::vector<std::string>& lines);

    std::unordered_map<std::string, std::size_t> firstLine_;  // lower-case key -> line
    std::size_t indexed_ = 0;                                 // lines looked at so far
};

}  // namespace qm::shell
