/*
 * Formats moments as local date and time text under a time locale held by the clock itself. The
 * constructor settles the locale once, and nowText hands the current time to textFor, which does
 * the formatting.
 */
#include "platform/locale_clock.h"

#include <locale.h>
#include <time.h>

namespace qm::platform {

void LocaleClock::LocaleFree::operator()(locale_t locale) const {
    ::freelocale(locale);
}

LocaleClock::LocaleClock() {
    locale_t made = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (made == static_cast<locale_t>(nullptr)) {
        made = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }
    locale_.reset(made);
}

std::string LocaleClock::nowText() {
    return textFor(std::time(nullptr));
}

std::string LocaleClock::textFor(std::time_t moment) const {
    std::tm parts{};
    if (::localtime_r(&moment, &parts) == nullptr)
        return {};
    char buffer[256];
    // A null locale_ falls back to the process-wide locale; a result too long for the buffer gives
    // length 0 and so an empty text.
    size_t length = locale_ ? ::strftime_l(buffer, sizeof buffer, "%x %X", &parts, locale_.get())
                            : std::strftime(buffer, sizeof buffer, "%x %X", &parts);
    return std::string(buffer, length);
}

}  // namespace qm::platform
