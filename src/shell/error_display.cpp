#include "shell/error_display.h"

#include <exception>

#include "platform/error.h"

namespace qm::shell {

std::string errorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void runGuarded(UiPort& ui, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Abort&) {
        // The silent abort: whoever raised it has already told the user.
    } catch (const std::exception& e) {
        ui.showError(errorDisplayText(e.what()));
    }
}

}  // namespace qm::shell
