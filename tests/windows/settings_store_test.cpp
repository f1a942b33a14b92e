#include "platform/windows_settings_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/windows_wide.h"
#include "support/error_of.h"

namespace qm::platform {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using Map = std::map<std::string, std::string>;

// A key of the test's own under HKEY_CURRENT_USER, with a non-ASCII name, removed with
// everything in it at the end.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest()
        : path_("SOFTWARE\\Ferrowick\\Quillmere Tests fünf " +
                std::to_string(::GetCurrentProcessId()) + " " +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          store(path_) {}
    ~RegistryTest() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, wideOf(path_).c_str()); }

    bool keyExists() const {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, wideOf(path_).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            return false;
        }
        ::RegCloseKey(key);
        return true;
    }

    // Sets a value past the store, of any type.
    void putRaw(const std::wstring& name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, wideOf(path_).c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(
            ::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    // A value as the system gives it to any other reader: its type and UTF-16 text.
    std::pair<DWORD, std::wstring> readRaw(const std::wstring& name) const {
        wchar_t text[512] = {};
        DWORD size = sizeof text;
        DWORD type = REG_NONE;
        ::RegGetValueW(HKEY_CURRENT_USER, wideOf(path_).c_str(), name.c_str(),
                       RRF_RT_ANY | RRF_NOEXPAND, &type, text, &size);
        return {type, text};
    }

    std::string path_;
    WindowsSettingsStore store;
};

TEST_F(RegistryTest, AMissingKeyReadsAsNothingAndIsNotMade) {
    EXPECT_EQ(store.read(), std::nullopt);
    EXPECT_FALSE(keyExists());
}

TEST_F(RegistryTest, ValuesComeBackAsWrittenAsUnicodeStringValues) {
    const Values values = {
        {"accessmode", "1"},      {"mysqldatabase", "Zürich 汉字"},
        {"mysqlu", ""},           {"host", "  blanks around  "},
        {"Character Set", "-1"},  {"oracleh", "a=b\\c\r\nd #e"},
        {"Ваш ключ", "значение"},
    };
    ASSERT_TRUE(store.write(values));
    EXPECT_EQ(store.read(), Map(values.begin(), values.end()));
    // Any other reader of the key sees REG_SZ in UTF-16, not bytes of a code page.
    EXPECT_EQ(readRaw(L"mysqldatabase"),
              std::make_pair(DWORD{REG_SZ}, std::wstring(L"Zürich 汉字")));
    EXPECT_EQ(readRaw(L"mysqlu"), std::make_pair(DWORD{REG_SZ}, std::wstring()));
}

TEST_F(RegistryTest, AWriteLeavesExactlyItsValues) {
    ASSERT_TRUE(store.write({{"a", "1"}, {"b", "2"}, {"stale", "x"}}));
    putRaw(L"AccessMode", REG_SZ, L"1", 4);
    ASSERT_TRUE(store.write({{"a", "3"}, {"accessmode", "0"}, {"b", ""}}));
    // The name that differs only in case is the one written, not the old one kept.
    EXPECT_EQ(store.read(), (Map{{"a", "3"}, {"accessmode", "0"}, {"b", ""}}));
}

TEST_F(RegistryTest, AFailedWriteLeavesTheValuesOfBefore) {
    ASSERT_TRUE(store.write({{"a", "1"}, {"b", "Zürich"}}));
    putRaw(L"processtable", REG_DWORD, "\x07\0\0\0", 4);
    // The registry refuses a value name above 16383 characters: the write fails halfway.
    const std::string tooLong(20000, 'n');
    EXPECT_FALSE(store.write({{"a", "changed"}, {"new", "x"}, {tooLong, "x"}, {"c", "x"}}));
    EXPECT_EQ(store.read(), (Map{{"a", "1"}, {"b", "Zürich"}}));
    EXPECT_EQ(readRaw(L"processtable").first, DWORD{REG_DWORD});
}

TEST_F(RegistryTest, AFailedFirstWriteLeavesNoKey) {
    EXPECT_FALSE(store.write({{"a", "1"}, {std::string(20000, 'n'), "x"}}));
    EXPECT_FALSE(keyExists());
}

TEST(WindowsSettingsStore, AKeyThatCannotBeMadeIsAFailedWrite) {
    // A key name is at most 255 characters long.
    const std::string path = "SOFTWARE\\Ferrowick\\" + std::string(300, 'k');
    WindowsSettingsStore store(path);
    EXPECT_FALSE(store.write({{"a", "1"}}));
    EXPECT_EQ(store.read(), std::nullopt);
}

TEST_F(RegistryTest, AValueThatIsNoTextIsAnError) {
    putRaw(L"mysqlu", REG_SZ, L"scott", 12);
    putRaw(L"port", REG_DWORD, "\xEA\x0C\0\0", 4);
    EXPECT_EQ(test::errorOf([&] { store.read(); }), "Invalid data type for 'port'");
}

TEST_F(RegistryTest, AStoredChoiceThatIsNoTextReadsAsMissing) {
    putRaw(L"processtable", REG_DWORD, "\x02\0\0\0", 4);
    putRaw(L"accessmode", REG_BINARY, "\x01", 1);
    putRaw(L"Character Set", REG_QWORD, "\0\0\0\0\0\0\0\0", 8);
    putRaw(L"host", REG_EXPAND_SZ, L"%TEMP%", 14);
    // A value written without its terminating zero still reads whole.
    putRaw(L"oracleu", REG_SZ, L"scott", 10);
    EXPECT_EQ(store.read(), (Map{{"host", "%TEMP%"}, {"oracleu", "scott"}}));
}

TEST(WindowsSettingsStore, UsesTheProgramsKeyByDefault) {
    EXPECT_EQ(WindowsSettingsStore().keyPath(), "SOFTWARE\\Ferrowick\\Quillmere");
}

}  // namespace
}  // namespace qm::platform
