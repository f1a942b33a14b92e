/*
 * Finds a value by scanning the stored lines from the top on each call, so a lookup costs more the
 * longer the list is.
 */
#include "engine/settings/key_value_list.h"

#include "platform/text.h"

namespace qm::engine {

void KeyValueList::loadFromText(std::string_view text) {
    lines_ = text::splitLines(text);
}

const std::string* KeyValueList::find(std::string_view key) const {
    for (const auto& line : lines_) {
        size_t equals = line.find('=');
        // The key is compared whole, blanks included: "jobs =4" is not found under "jobs".
        if (equals != std::string::npos &&
            text::iequals(std::string_view(line).substr(0, equals), key)) {
            return &line;
        }
    }
    return nullptr;
}

std::string KeyValueList::value(std::string_view key) const {
    const std::string* line = find(key);
    return line == nullptr ? std::string() : line->substr(line->find('=') + 1);
}

bool KeyValueList::contains(std::string_view key) const {
    return find(key) != nullptr;
}

}  // namespace qm::engine
