// A password protector that seals nothing: settings files for a program started by a test
// carry plain passwords, which the program reads as they are (a value without the sealed
// form is the password itself).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace qm::test {

class PlainProtector : public platform::SecretProtector {
public:
    std::string protect(std::string_view plain) override { return std::string(plain); }
    std::optional<std::string> tryUnprotect(std::string_view stored) override {
        return std::string(stored);
    }
};

}  // namespace qm::test
