#include "platform/windows_settings_store.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/error.h"
#include "platform/windows_handle.h"
#include "platform/windows_wide.h"

namespace qm::platform {

namespace {

// The values holding the index of a chosen entry: a value of them that is no text
// chooses the first entry, as a missing one does, instead of stopping the start.
constexpr std::array<std::string_view, 3> kChoiceNames = {"accessmode", "Character Set",
                                                          "processtable"};

// The longest value name the registry allows, with its terminating zero.
constexpr DWORD kNameRoom = 16384;

struct RawValue {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Every value of `key` as stored; nothing when the key cannot be read.
std::optional<std::vector<RawValue>> rawValues(HKEY key) {
    DWORD largestData = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<RawValue> values;
    std::vector<wchar_t> name(kNameRoom);
    std::vector<BYTE> data(largestData + 2);
    for (DWORD index = 0;;) {
        DWORD nameLength = kNameRoom;
        auto dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LONG result = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                            data.data(), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result == ERROR_MORE_DATA && dataSize > data.size()) {
            data.resize(dataSize);  // grown since the key was asked; the same index again
            continue;
        }
        if (result != ERROR_SUCCESS)
            return std::nullopt;
        values.push_back({std::wstring(name.data(), nameLength), type,
                          std::vector<BYTE>(data.begin(), data.begin() + dataSize)});
        ++index;
    }
    return values;
}

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// A string value's text: its UTF-16 units up to the terminating zero(s) the writer
// stored, or did not store.
std::wstring textOf(const RawValue& value) {
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::copy(value.data.begin(), value.data.begin() + text.size() * sizeof(wchar_t),
              reinterpret_cast<BYTE*>(text.data()));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

bool setValue(HKEY key, const std::wstring& name, DWORD type, const BYTE* data, size_t size) {
    return ::RegSetValueExW(key, name.c_str(), 0, type, data, static_cast<DWORD>(size)) ==
           ERROR_SUCCESS;
}

bool setText(HKEY key, const std::wstring& name, const std::wstring& text) {
    return setValue(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    (text.size() + 1) * sizeof(wchar_t));
}

// Makes the key hold exactly `values`: the rest are removed first, so that a name that
// differs from an old one only in letter case (the registry's names ignore case) ends up
// written as given.
bool holdExactly(HKEY key, const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    const auto present = rawValues(key);
    if (!present)
        return false;
    for (const RawValue& old : *present) {
        bool kept = false;
        for (const auto& value : values)
            kept = kept || value.first == old.name;
        if (!kept && ::RegDeleteValueW(key, old.name.c_str()) != ERROR_SUCCESS)
            return false;
    }
    for (const auto& [name, text] : values) {
        if (!setText(key, name, text))
            return false;
    }
    return true;
}

// Puts the values of before the failed write back, as they were stored.
void restore(HKEY key, const std::vector<RawValue>& before) {
    if (const auto present = rawValues(key)) {
        for (const RawValue& value : *present)
            ::RegDeleteValueW(key, value.name.c_str());
    }
    for (const RawValue& value : before)
        setValue(key, value.name, value.type, value.data.data(), value.data.size());
}

}  // namespace

WindowsSettingsStore::WindowsSettingsStore(std::string keyPath) : keyPath_(std::move(keyPath)) {}

std::optional<std::map<std::string, std::string>> WindowsSettingsStore::read() {
    UniqueKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wideOf(keyPath_).c_str(), 0, KEY_READ, key.receive()) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    const auto values = rawValues(key.get());
    if (!values)
        return std::nullopt;
    std::map<std::string, std::string> texts;
    for (const RawValue& value : *values) {
        std::string name = utf8OfWide(value.name);
        if (isText(value.type)) {
            texts[std::move(name)] = utf8OfWide(textOf(value));
        } else if (std::find(kChoiceNames.begin(), kChoiceNames.end(), name) ==
                   kChoiceNames.end()) {
            throw Error("Invalid data type for '" + name + "'");
        }
    }
    return texts;
}

bool WindowsSettingsStore::write(const std::vector<std::pair<std::string, std::string>>& values) {
    const std::wstring path = wideOf(keyPath_);
    UniqueKey key;
    DWORD disposition = 0;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, key.receive(),
                          &disposition) != ERROR_SUCCESS) {
        return false;
    }
    std::vector<std::pair<std::wstring, std::wstring>> wide;
    wide.reserve(values.size());
    for (const auto& [name, text] : values)
        wide.emplace_back(wideOf(name), wideOf(text));
    const auto before = rawValues(key.get());
    if (before && holdExactly(key.get(), wide))
        return true;
    if (disposition == REG_CREATED_NEW_KEY) {
        key.reset();
        ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    } else if (before) {
        restore(key.get(), *before);
    }
    return false;
}

}  // namespace qm::platform
