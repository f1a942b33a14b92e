// What the operating system gives the program, as small interfaces.
//
// The shell, engine and batch code see only these; src/platform has the Linux
// implementations and in-memory ones for tests, src/ui the ones that need Qt (clipboard,
// opening an address). Services are handed in through constructors; there are no globals.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::platform {

// The per-user settings (one key with named text values).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // All values of the key, or nothing when the key does not exist or cannot be read.
    virtual std::optional<std::map<std::string, std::string>> read() = 0;
    // Replaces the key's values; false when the key cannot be written (nothing is then written).
    virtual bool write(const std::vector<std::pair<std::string, std::string>>& values) = 0;
};

// Protects a password for the current user. `protect` gives a tagged text. `tryUnprotect`
// takes a text without the tag as the plain password, and gives nothing for a tagged value
// that does not decrypt here (protected by another user or on another machine, or this
// user's key is gone), never the stored cipher text. `unprotect` gives the empty password
// for such a value, for callers to whom an unusable password is as good as none.
class SecretProtector {
public:
    virtual ~SecretProtector() = default;
    virtual std::string protect(std::string_view plain) = 0;
    virtual std::optional<std::string> tryUnprotect(std::string_view stored) = 0;
    std::string unprotect(std::string_view stored) {
        return tryUnprotect(stored).value_or(std::string());
    }
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
};

// Hands an address (a file path or URL) to the desktop to open; the outcome is not reported.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    virtual void open(const std::string& address) = 0;
};

// Writes a launcher that starts `program` with `arguments` (already quoted as needed),
// with the program's folder as working folder.
class ShortcutWriter {
public:
    virtual ~ShortcutWriter() = default;
    virtual void write(const std::filesystem::path& program, const std::string& arguments,
                       const std::filesystem::path& shortcutFile) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The current date and time as the user's locale writes it: short date, a space, long time.
    virtual std::string nowText() = 0;
};

// The folders the program uses.
class Folders {
public:
    virtual ~Folders() = default;
    // The per-user application-data folder ("Ferrowick" under the data home), without a
    // trailing separator; empty when none can be named.
    virtual std::filesystem::path appDataFolder() = 0;
};

// Everything together, as the windows receive it.
struct Services {
    SettingsStore& settings;
    SecretProtector& secrets;
    Clipboard& clipboard;
    AddressOpener& opener;
    ShortcutWriter& shortcuts;
    Clock& clock;
    Folders& folders;
};

}  // namespace qm::platform
