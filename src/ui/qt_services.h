// The platform services that need Qt: the clipboard and opening an address.
#pragma once

#include <string>

#include "platform/services.h"

namespace qm::ui {

class QtClipboard final : public platform::Clipboard {
public:
    void setText(const std::string& text) override;
};

// Hands the address to the desktop's default handler; a file path counts as an address.
// Whether the desktop managed to open it is not reported.
class QtAddressOpener final : public platform::AddressOpener {
public:
    void open(const std::string& address) override;
};

}  // namespace qm::ui
