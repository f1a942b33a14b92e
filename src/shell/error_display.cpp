/*
 * Funnels control handlers through one try block. The click and double-click runners look the
 * control up before entering it, so an unknown name throws to their caller, while errors from the
 * handler itself end here.
 */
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

void runClick(UiPort& ui, Form& form, std::string_view control) {
    Control& c = form[control];
    if (c.onClick)
        runGuarded(ui, c.onClick);
}

void runDblClick(UiPort& ui, Form& form, std::string_view control) {
    Control& c = form[control];
    if (c.onDblClick)
        runGuarded(ui, c.onDblClick);
}

}  // namespace qm::shell
