// The desktop services a program without a window does without: clipboard copies and
// opened addresses serve a person at a desktop; unattended, they go nowhere.
#pragma once

#include <string>

#include "platform/services.h"

namespace qm::platform {

class NoClipboard final : public Clipboard {
public:
    void setText(const std::string&) override {}
};

class NoAddressOpener final : public AddressOpener {
public:
    void open(const std::string&) override {}
};

}  // namespace qm::platform
