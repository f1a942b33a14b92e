// The fake session's NLS settings and the texts it writes numbers and dates in.
//
// The defaults are deliberately unlike what the driver asks for (a decimal comma,
// "DD-MON-RR" dates, a session time zone two hours east of UTC, the Thai Buddha calendar,
// whose years run 543 ahead), so a driver that forgot to set its own forms reads visibly
// wrong values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fakeoci {

struct Nls {
    char decimal = ',';
    char group = '.';
    std::string dateFormat = "DD-MON-RR";
    std::string timestampFormat = "DD-MON-RR HH24.MI.SSXFF";
    std::string timestampTzFormat = "DD-MON-RR HH24.MI.SSXFF TZH:TZM";
    int timeZoneMinutes = 120;
    std::string calendar = "THAI BUDDHA";  // or "GREGORIAN"
};

struct AlterResult {
    int code = 0;  // 0, or the ORA code of the failure
    std::string detail;
};

// Applies "ALTER SESSION SET NAME = 'value' [NAME = 'value' ...]" to `nls`; nothing is
// changed when any part fails.
AlterResult alterSession(std::string_view sql, Nls& nls);

// A stored date-time: "[-]YYYY-MM-DD HH:MM:SS[.fraction][ +HH:MM]".
struct Moment {
    long long year = 0;  // negative before the common era
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string fraction;  // nine digits
    std::optional<int> zoneMinutes;
};

std::optional<Moment> parseMoment(std::string_view stored);
// The same instant with its wall time moved by `minutes`.
Moment shifted(const Moment& m, int minutes);
// `m` in the Oracle date format `format`; `fractionDigits` for a bare FF.
std::string formatMoment(const Moment& m, std::string_view format, const Nls& nls,
                         int fractionDigits);

// A number as SQLite gave its text ("12.5", "1.0e+100", "-0.05") in Oracle's own
// writing: no leading zero before the point, no trailing zeros, an exponent only for
// very large or very small values, the session's decimal character.
std::string numberText(std::string_view stored, const Nls& nls);

}  // namespace fakeoci
