// Password protection on Linux: libsodium's secretbox (XSalsa20-Poly1305) under a random
// 32-byte key of the user's own, kept in $XDG_CONFIG_HOME/Ferrowick/quillmere.key.
//
// The stored form is "qmenc1:" followed by base64 (standard alphabet, padded) of the
// nonce and the sealed text. A fresh nonce is drawn for every value, so the same
// password never gives the same text twice. The empty password is sealed like any other,
// so every protected value carries the tag.
//
// The key file is made on the first protect (mode 0600, in a 0700 folder, created in one
// step so that two programs starting together agree on one key). A key file that is not
// exactly a key, or that other users can read or change, is refused: protect then throws
// qm::Error naming the file and the fault, and a tagged value does not open, as with a
// wrong key or a damaged text. Reading never makes a key.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"
#include "platform/xdg.h"

namespace qm::platform {

// The usual place of the key; empty when no configuration folder can be named.
std::filesystem::path defaultKeyPath(const XdgEnvironment& environment);

class SodiumSecretProtector final : public SecretProtector {
public:
    static constexpr std::string_view kTag = "qmenc1:";
    static constexpr size_t kKeySize = 32;

    explicit SodiumSecretProtector(std::filesystem::path keyFile);
    ~SodiumSecretProtector() override;
    SodiumSecretProtector(const SodiumSecretProtector&) = delete;
    SodiumSecretProtector& operator=(const SodiumSecretProtector&) = delete;

    std::string protect(std::string_view plain) override;
    std::optional<std::string> tryUnprotect(std::string_view stored) override;

private:
    using Key = std::array<unsigned char, kKeySize>;
    enum class KeyState { Loaded, Missing, Refused };

    KeyState loadKey(std::string& problem);
    void makeKey();

    std::filesystem::path keyFile_;
    Key key_{};
    bool haveKey_ = false;
};

}  // namespace qm::platform
