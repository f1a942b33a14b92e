// In-memory stand-ins for the platform services, for tests of every layer: they keep
// what they are given, can be told to fail where the real service can fail, and follow
// the same contracts as the Linux implementations. Not part of the program: the tests and
// the benchmarks link them (quillmere_test_fakes).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace qm::platform {

// Settings kept in a map. Starts absent (like a first start); a successful write makes
// the key present.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<std::map<std::string, std::string>> read() override;
    bool write(const std::vector<std::pair<std::string, std::string>>& values) override;

    // Makes the key present with these values.
    void set(std::map<std::string, std::string> values);
    void setAbsent() { values_.reset(); }
    void failWrites(bool fail) { failWrites_ = fail; }

    const std::optional<std::map<std::string, std::string>>& values() const { return values_; }
    // Every successful write, in order, as it was given.
    const std::vector<std::vector<std::pair<std::string, std::string>>>& writes() const {
        return writes_;
    }

private:
    std::optional<std::map<std::string, std::string>> values_;
    bool failWrites_ = false;
    std::vector<std::vector<std::pair<std::string, std::string>>> writes_;
};

// A reversible stand-in for encryption: "mem:" + the key + ":" + the text reversed, with
// backslash, CR and LF escaped ("\\", "\r", "\n") so that the stored form stays on one
// line like the real one. A text without "mem:" is a plain password; one with "mem:"
// but another key (or no key) does not open, as with the real protector.
class MemorySecretProtector final : public SecretProtector {
public:
    static constexpr std::string_view kTag = "mem:";
    explicit MemorySecretProtector(std::string key = "k") : key_(std::move(key)) {}

    std::string protect(std::string_view plain) override;
    std::optional<std::string> tryUnprotect(std::string_view stored) override;

private:
    std::string key_;
};

class MemoryClipboard final : public Clipboard {
public:
    void setText(const std::string& text) override { texts_.push_back(text); }
    // The clipboard's current text; empty before the first setText.
    std::string text() const { return texts_.empty() ? std::string() : texts_.back(); }
    const std::vector<std::string>& history() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

class RecordingAddressOpener final : public AddressOpener {
public:
    void open(const std::string& address) override { addresses_.push_back(address); }
    const std::vector<std::string>& addresses() const { return addresses_; }

private:
    std::vector<std::string> addresses_;
};

class MemoryShortcutWriter final : public ShortcutWriter {
public:
    struct Call {
        std::filesystem::path program;
        std::string arguments;
        std::filesystem::path shortcutFile;
    };

    // Records the call, or throws qm::Error with the message set by failWith.
    void write(const std::filesystem::path& program, const std::string& arguments,
               const std::filesystem::path& shortcutFile) override;

    // A non-empty message makes every following write fail with it; empty heals.
    void failWith(std::string message) { failure_ = std::move(message); }
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    std::string failure_;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(std::string text = "01/02/2024 10:20:30") : text_(std::move(text)) {}
    std::string nowText() override { return text_; }
    void set(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

class FixedFolders final : public Folders {
public:
    explicit FixedFolders(std::filesystem::path appData) : appData_(std::move(appData)) {}
    std::filesystem::path appDataFolder() override { return appData_; }

private:
    std::filesystem::path appData_;
};

}  // namespace qm::platform
