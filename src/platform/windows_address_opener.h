// Opening an address (a file path or a URL, the help page) on Windows: handed to the
// shell, which opens it with the program the user has chosen for its kind.
#pragma once

#include <string>

#include "platform/services.h"

namespace qm::platform {

class ShellAddressOpener final : public AddressOpener {
public:
    // `address` in UTF-8. As with every opener, the outcome is not reported.
    void open(const std::string& address) override;
};

}  // namespace qm::platform
