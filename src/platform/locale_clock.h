// The clock for the run log on Linux: the date and time as the user's locale writes
// them (strftime "%x %X", the locale's date, a blank, the locale's time).
//
// The time locale is taken from the environment (LC_ALL, LC_TIME, LANG) once, when the
// clock is made, into a locale object of its own: the process-wide locale is not
// touched, so number formatting elsewhere (LC_NUMERIC) keeps the "C" rules that SQL
// text and parsing rely on. An unknown locale name falls back to the "C" rules.
#pragma once

#include <clocale>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/services.h"

namespace qm::platform {

class LocaleClock final : public Clock {
public:
    LocaleClock();

    std::string nowText() override;
    // The text for a given moment, in the local time zone.
    std::string textFor(std::time_t moment) const;

private:
    struct LocaleFree {
        void operator()(locale_t locale) const;
    };
    std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree> locale_;
};

}  // namespace qm::platform
