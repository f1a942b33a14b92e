// Password protection on Windows: the system's data protection (DPAPI, CryptProtectData)
// for the current user, whose key the system keeps with the user's logon.
//
// The stored form is "qmenc1:" followed by base64 (standard alphabet, padded) of the
// protected blob: the same tag as the Linux build's, so that either build recognises a
// protected value written by the other as protected. Such a value does not open on the
// other system (nor for another user, or on another machine), which gives no password,
// never the cipher text taken for a plain one. The empty password is protected like any
// other, so every protected value carries the tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace qm::platform {

class DpapiSecretProtector final : public SecretProtector {
public:
    static constexpr std::string_view kTag = "qmenc1:";

    // Throws qm::Error "Cannot protect the password: <reason>" when the system refuses.
    std::string protect(std::string_view plain) override;
    std::optional<std::string> tryUnprotect(std::string_view stored) override;
};

}  // namespace qm::platform
