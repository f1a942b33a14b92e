/*
 * Turns a run's settings into what its recovery needs: a key that finds the journal again, the
 * settings to be compared on resume, and the place of the reject files. Settings become
 * "key=value" lines, which are later split back into keys and values to tell what changed.
 * Settings that only steer how the run goes never enter those lines, so they cannot block a
 * resume.
 */
#include "engine/resume/recovery_plan.h"

#include <map>
#include <system_error>

#include "engine/resume/run_journal.h"
#include "engine/settings/conversion_settings.h"
#include "engine/settings/setting_keys.h"
#include "platform/system_text.h"

namespace qm::engine {

namespace {

// A run begun with jobs=2 may therefore be resumed with jobs=4. The comparison goes through
// string_view because == on two char pointers would compare addresses.
bool howTheRunGoes(const char* key) {
    static const char* const kKeys[] = {"jobs", "split_rows", "verify", "resume", "max_rejects"};
    for (const char* k : kKeys) {
        if (std::string_view(k) == key)
            return true;
    }
    return false;
}

// Every kind of field is brought to text, flags as 1 or 0, so that equal settings give equal
// lines. The settings are not const because the field comes back as a pointer to modifiable data.
std::string valueText(const SettingKey& key, ConversionSettings& settings) {
    const SettingField field = key.field(settings);
    if (const auto* flag = std::get_if<bool*>(&field))
        return **flag ? "1" : "0";
    if (const auto* n = std::get_if<int*>(&field))
        return std::to_string(**n);
    if (const auto* n = std::get_if<long long*>(&field))
        return std::to_string(**n);
    return *std::get<std::string*>(field);
}

std::map<std::string, std::string> byKey(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> values;
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". A line without one
        // is a key with an empty value, and of two lines with the same key the later wins.
        values[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
    }
    return values;
}

}  // namespace

RecoveryPlan recoveryPlanOf(const ConversionSettings& settings,
                            const std::filesystem::path& settingsFile) {
    RecoveryPlan plan;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(settingsFile, ec);
    // The key comes from the absolute, normalized path, so "night.ini" and "./night.ini" in one
    // folder find the same journal. If the absolute path cannot be had, the path as given is used.
    plan.runKey = journalRunKey(platform::utf8Of((ec ? settingsFile : full).lexically_normal()));
    plan.resume = settings.resume;
    plan.settings = journalSettings(settings);
    plan.mostRejects = settings.maxRejects;
    // Taken from the path as given: "runs/night.ini" gives folder "runs" and stem "night".
    plan.rejectFolder = settingsFile.parent_path();
    plan.rejectStem = platform::utf8Of(settingsFile.stem());
    return plan;
}

std::vector<std::string> journalSettings(const ConversionSettings& given) {
    // A copy, since valueText() needs settings that are not const.
    ConversionSettings settings = given;
    std::vector<std::string> lines;
    for (const SettingKey& key : kSettingKeys) {
        // The null test must come first: howTheRunGoes() compares the key as text.
        if (key.fileKey == nullptr || key.kind == SettingKind::Secret || howTheRunGoes(key.fileKey))
            continue;
        lines.push_back(std::string(key.fileKey) + "=" + valueText(key, settings));
    }
    // A chosen list is written with its positions ("tables0=EMP"), so a changed order also counts
    // as a change.
    if (!settings.allTables) {
        for (size_t i = 0; i < settings.tables.size(); ++i)
            lines.push_back("tables" + std::to_string(i) + "=" + settings.tables[i]);
    }
    for (const OptionLine& option : settings.copyOptions)
        lines.push_back(option.key + "=" + option.value);
    return lines;
}

// Compares by key, so the order of the lines does not matter. A key found on one side only is a
// change too, shown as (none) without quotes to tell it from an empty value, "".
std::optional<std::string> settingsChange(const std::vector<std::string>& before,
                                          const std::vector<std::string>& now) {
    const std::map<std::string, std::string> was = byKey(before);
    const std::map<std::string, std::string> is = byKey(now);
    std::vector<std::string> changes;
    auto shown = [](const std::map<std::string, std::string>& values, const std::string& key) {
        const auto it = values.find(key);
        return it == values.end() ? std::string("(none)") : "\"" + it->second + "\"";
    };
    // Used as a sorted set of the keys of both sides; the values mean nothing.
    std::map<std::string, bool> keys;
    for (const auto& [key, value] : was)
        keys[key] = true;
    for (const auto& [key, value] : is)
        keys[key] = true;
    for (const auto& [key, unused] : keys) {
        const auto a = was.find(key);
        const auto b = is.find(key);
        if (a != was.end() && b != is.end() && a->second == b->second)
            continue;
        changes.push_back(key + ": " + shown(was, key) + " -> " + shown(is, key));
    }
    if (changes.empty())
        return std::nullopt;
    // Seven changes name the first five in key order and end with " and 2 more".
    constexpr size_t kMostNamed = 5;
    std::string text;
    for (size_t i = 0; i < changes.size() && i < kMostNamed; ++i)
        text += (i > 0 ? ", " : "") + changes[i];
    if (changes.size() > kMostNamed)
        text += " and " + std::to_string(changes.size() - kMostNamed) + " more";
    return text;
}

std::filesystem::path rejectFilePath(const RecoveryPlan& plan, const std::string& mySqlName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char ch : mySqlName) {
        // Unsigned, because a byte above 127 could be negative as a char and would then index kHex
        // out of range.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#' || c == '-';
        if (plain) {
            name += ch;
        } else {
            // '.' is byte 2E, so table A.B of stem "night" gets "night.A%2EB.rejects". A '%' in a
            // name is itself written %25 and cannot pass for an escape.
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return plan.rejectFolder / platform::pathFromUtf8(plan.rejectStem + "." + name + ".rejects");
}

}  // namespace qm::engine
