/*
 * Carries ConversionSettings to and from the per-user store as pairs of key and text. The same
 * setting keys drive both directions: each gives a pointer to its field, and its kind decides how
 * the text is parsed or formed, so the switch in readValue and the one in writeUserSettings have
 * to change together. The table options travel beside them under keys of their own.
 */
#include "engine/settings/user_settings.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/settings/copy_options.h"
#include "engine/settings/setting_keys.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

void readValue(const SettingKey& key, const std::string& value, platform::Services& services,
               ConversionSettings& settings) {
    // A variant of pointers into settings: each case must ask for the pointer type that its kind
    // of key holds, or std::get throws.
    const SettingField field = key.field(settings);
    switch (key.kind) {
        case SettingKind::Text:
            *std::get<std::string*>(field) = value;
            return;
        case SettingKind::Flag:
            *std::get<bool*>(field) = value == "1";
            return;
        case SettingKind::Entry:
            *std::get<int*>(field) = clampedEntry(text::toInt(value).value_or(0), key.entries);
            return;
        case SettingKind::Secret:
            *std::get<std::string*>(field) = services.secrets.unprotect(value);
            return;
        case SettingKind::Charset: {
            // The entry's number: no number is the first entry, a number past them none.
            const std::vector<std::string>& entries = characterSetEntries();
            // With three entries, "2" picks the last one, "3" and "-1" give an empty text, and a
            // text that is no number gives the first.
            const std::optional<int> n = text::toInt(value);
            const bool offered = n && *n >= 0 && *n < static_cast<int>(entries.size());
            *std::get<std::string*>(field) = !n ? entries.front() : offered ? entries[*n] : "";
            return;
        }
        case SettingKind::Jobs:
            // Settings saved before there were parallel jobs run one job.
            *std::get<std::string*>(field) = value.empty() ? "1" : value;
            return;
        case SettingKind::Rows:
        case SettingKind::Count:
            // A stored count that is no whole number from 1 up leaves the default.
            if (const std::optional<long long> n = text::toLongLong(text::trim(value));
                n && *n >= 1)
                *std::get<long long*>(field) = *n;
            return;
    }
}

}  // namespace

void makeUserFolder(platform::Folders& folders) {
    const std::filesystem::path folder = folders.appDataFolder();
    if (folder.empty())
        return;
    // The overloads that take an error code report a failure there instead of throwing. Only one
    // level is created, so the parent folder must exist already.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        std::filesystem::create_directory(folder, ec);
}

std::optional<ConversionSettings> readUserSettings(platform::Services& services,
                                                   const ConversionSettings& defaults) {
    const auto stored = services.settings.read();
    if (!stored)
        return std::nullopt;
    ConversionSettings settings = defaults;
    for (const SettingKey& key : kSettingKeys) {
        // A key without a per-user name is not kept here, so its field stays as defaults has it.
        if (key.userKey == nullptr)
            continue;
        const auto it = stored->find(key.userKey);
        // A key missing from the store is read as an empty text, not skipped: a flag turns false
        // and a text turns empty whatever defaults says, while a row count keeps its default.
        readValue(key, it == stored->end() ? std::string() : it->second, services, settings);
    }
    // The table options, under the keys a settings file gives them; stored ones that no
    // longer read are left out rather than stopping every start.
    std::vector<std::string> options;
    for (const auto& [key, value] : *stored) {
        if (isOptionKey(key))
            options.push_back(key + "=" + value);
    }
    try {
        // When this throws, the assignment has not happened and copyOptions still holds what came
        // from defaults, hence the clear below. One unreadable option therefore drops them all.
        settings.copyOptions = optionLinesOf(options, false);
    } catch (const Error&) {
        settings.copyOptions.clear();
    }
    return settings;
}

void writeUserSettings(platform::Services& services, const ConversionSettings& settings) {
    // The keys hand out pointers through which a field can be changed, so they get a copy and not
    // the caller's const settings.
    ConversionSettings values = settings;
    std::optional<std::string> failure;
    std::vector<std::pair<std::string, std::string>> stored;
    for (const SettingKey* written : userWrittenKeys()) {
        const SettingKey& key = *written;
        const SettingField field = key.field(values);
        std::string text;
        switch (key.kind) {
            case SettingKind::Flag:
                text = *std::get<bool*>(field) ? "1" : "0";
                break;
            case SettingKind::Entry:
                text = std::to_string(*std::get<int*>(field));
                break;
            case SettingKind::Secret:
                try {
                    // A throw leaves text empty, so the key is stored with an empty value and the
                    // message waits in failure until the other values are written.
                    text = services.secrets.protect(*std::get<std::string*>(field));
                } catch (const Error& e) {
                    failure = e.what();
                }
                break;
            case SettingKind::Charset:
                text = std::to_string(characterSetIndex(*std::get<std::string*>(field)));
                break;
            case SettingKind::Text:
            case SettingKind::Jobs:
                text = *std::get<std::string*>(field);
                break;
            case SettingKind::Rows:
            case SettingKind::Count:
                text = std::to_string(*std::get<long long*>(field));
                break;
        }
        stored.emplace_back(key.userKey, std::move(text));
    }
    for (const OptionLine& option : settings.copyOptions)
        stored.emplace_back(option.key, option.value);
    // The order of the operands matters: the write takes place whether or not the password failed,
    // and the error is raised only once the write has reported success.
    if (services.settings.write(stored) && failure)
        throw Error(*failure);
}

}  // namespace qm::engine
