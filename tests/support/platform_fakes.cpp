/*
 * Implements the fakes for settings, secrets and shortcuts that have more to do than store a
 * value. Each keeps its state in memory, and the settings and shortcut fakes check for a requested
 * failure before they record anything.
 */
#include "support/platform_fakes.h"

#include "platform/error.h"

namespace qm::platform {

std::optional<std::map<std::string, std::string>> MemorySettingsStore::read() {
    return values_;
}

bool MemorySettingsStore::write(const std::vector<std::pair<std::string, std::string>>& values) {
    // A refused write leaves both the current values and the history untouched.
    if (failWrites_)
        return false;
    std::map<std::string, std::string> stored;
    // When a name occurs twice the last value wins here, while writes_ keeps the full list as
    // given.
    for (const auto& [name, value] : values)
        stored[name] = value;
    values_ = std::move(stored);
    writes_.push_back(values);
    return true;
}

void MemorySettingsStore::set(std::map<std::string, std::string> values) {
    values_ = std::move(values);
}

std::string MemorySecretProtector::protect(std::string_view plain) {
    std::string stored = std::string(kTag) + key_ + ":";
    // Characters are taken from the end but each escape is written forwards: with key k, "ab" plus
    // a newline becomes mem:k:\nba.
    for (auto c = plain.rbegin(); c != plain.rend(); ++c) {
        switch (*c) {
            case '\\':
                stored += "\\\\";
                break;
            case '\n':
                stored += "\\n";
                break;
            case '\r':
                stored += "\\r";
                break;
            default:
                stored += *c;
        }
    }
    return stored;
}

std::optional<std::string> MemorySecretProtector::tryUnprotect(std::string_view stored) {
    if (!stored.starts_with(kTag))
        return std::string(stored);
    stored.remove_prefix(kTag.size());
    // The colon belongs to the comparison, so key k does not open a text stored with key k2.
    std::string prefix = key_ + ":";
    if (!stored.starts_with(prefix))
        return std::nullopt;
    stored.remove_prefix(prefix.size());
    std::string reversed;
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // Escapes are undone before the text is turned round; a single backslash at the very end
        // is kept.
        if (c == '\\' && i + 1 < stored.size()) {
            char next = stored[++i];
            c = next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        }
        reversed += c;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

void MemoryShortcutWriter::write(const std::filesystem::path& program, const std::string& arguments,
                                 const std::filesystem::path& shortcutFile) {
    if (!failure_.empty())
        throw Error(failure_);
    calls_.push_back({program, arguments, shortcutFile});
}

}  // namespace qm::platform
