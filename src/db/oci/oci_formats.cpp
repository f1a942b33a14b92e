#include "db/oci/oci_formats.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qm::db::oci {

namespace {

constexpr const char* kDateForm = "SYYYY-MM-DD HH24:MI:SS";

std::string_view withoutYearBlank(std::string_view s) {
    if (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Reads exactly `digits` decimal digits at `pos`.
bool readNumber(std::string_view s, size_t& pos, size_t digits, int& out) {
    if (pos + digits > s.size())
        return false;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    pos += digits;
    out = v;
    return true;
}

bool expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back
// (the era-based method: 400-year cycles of 146097 days).
int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

std::string sessionFormatsStatement() {
    // The calendar first: the date formats are read in it, and a database whose default
    // is another calendar (Thai Buddha, Japanese Imperial, ...) would write its years.
    return std::string("ALTER SESSION SET NLS_CALENDAR = 'GREGORIAN'") +
           " NLS_NUMERIC_CHARACTERS = '.,'" + " NLS_DATE_FORMAT = '" + kDateForm + "'" +
           " NLS_TIMESTAMP_FORMAT = '" + kDateForm + ".FF6'" + " NLS_TIMESTAMP_TZ_FORMAT = '" +
           kDateForm + ".FF6 TZH:TZM'" + " TIME_ZONE = '+00:00'" +
           // Text sorts by its bytes, as MySQL sorts it with a binary cast, so that a check
           // of copied rows can read both sides in the same key order.
           " NLS_SORT = 'BINARY'";
}

std::string dateTimeText(std::string_view sessionText) {
    return std::string(withoutYearBlank(sessionText));
}

std::optional<std::string> utcDateTimeText(std::string_view sessionText) {
    const std::string_view s = withoutYearBlank(sessionText);
    size_t pos = 0;
    const bool negativeYear = expect(s, pos, '-');
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(s, pos, 4, year) || !expect(s, pos, '-') || !readNumber(s, pos, 2, month) ||
        !expect(s, pos, '-') || !readNumber(s, pos, 2, day) || !expect(s, pos, ' ') ||
        !readNumber(s, pos, 2, hour) || !expect(s, pos, ':') || !readNumber(s, pos, 2, minute) ||
        !expect(s, pos, ':') || !readNumber(s, pos, 2, second)) {
        return std::nullopt;
    }
    std::string_view fraction;
    if (pos < s.size() && s[pos] == '.') {
        const size_t start = pos++;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
            ++pos;
        fraction = s.substr(start, pos - start);
    }
    int zoneHours = 0, zoneMinutes = 0;
    if (!expect(s, pos, ' ') || pos >= s.size() || (s[pos] != '+' && s[pos] != '-'))
        return std::nullopt;
    const int zoneSign = s[pos++] == '-' ? -1 : 1;
    if (!readNumber(s, pos, 2, zoneHours) || !expect(s, pos, ':') ||
        !readNumber(s, pos, 2, zoneMinutes) || pos != s.size()) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
        zoneMinutes > 59) {
        return std::nullopt;
    }
    const int64_t signedYear = negativeYear ? -static_cast<int64_t>(year) : year;
    // Minutes since the epoch in the value's own zone, less the zone's offset.
    const int64_t local = (daysFromCivil(signedYear, month, day) * 24 + hour) * 60 + minute;
    const int64_t utc = local - zoneSign * (zoneHours * 60 + zoneMinutes);
    const int64_t days = utc >= 0 ? utc / 1440 : -((-utc + 1439) / 1440);
    const int64_t minuteOfDay = utc - days * 1440;
    int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char head[48];
    std::snprintf(head, sizeof head, "%s%04lld-%02d-%02d %02d:%02d:%02d", y < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(y)), m, d, static_cast<int>(minuteOfDay / 60),
                  static_cast<int>(minuteOfDay % 60), second);
    return std::string(head) + std::string(fraction);
}

std::optional<std::string> floatText(float v) {
    if (!std::isfinite(v))
        return std::nullopt;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc())
        return std::nullopt;
    return std::string(buffer, end);
}

}  // namespace qm::db::oci
