#include "shell/error_display.h"

#include <exception>

#include "platform/error.h"

namespace qm::shell {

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
