// The clock for the run log on Windows: the date and time as the user has chosen to see
// them in the regional settings (the short date, a blank, the long time).
#pragma once

#include <string>

#include "platform/services.h"

// The system's date-and-time record, declared here so that the services' header does not
// bring <windows.h> and its macros to every file that includes it.
struct _SYSTEMTIME;

namespace qm::platform {

class WindowsClock final : public Clock {
public:
    // `localeName` such as L"de-DE" (for tests); by default the user's own settings,
    // including the formats the user changed by hand.
    explicit WindowsClock(std::wstring localeName = {});

    std::string nowText() override;
    // The text for a given local time. A locale the system does not know gives the
    // invariant formats rather than no text.
    std::string textFor(const _SYSTEMTIME& moment) const;

private:
    std::wstring localeName_;
};

}  // namespace qm::platform
