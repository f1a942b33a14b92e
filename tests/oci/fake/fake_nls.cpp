/*
 * Applies ALTER SESSION settings to an Nls and turns stored dates and numbers into text under
 * those settings. A stored date passes through parseMoment into a Moment, may be moved to another
 * time zone by shifted, and is printed by formatMoment. The format splitter serves twice:
 * alterSession uses it to refuse formats it doesn't know, and formatMoment to print. Nothing is
 * kept between calls; the caller's Nls is the only state, and only alterSession changes it.
 */
#include "fake_nls.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fakeoci {

namespace {

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Changes bytes one for one, so an offset found in the result also fits the original text.
// tokenize and alterSession rely on that to match in upper case but copy values from the original.
std::string upper(std::string_view s) {
    std::string out;
    for (char c : s)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The elements of a date format, longest first where one is the prefix of another.
constexpr const char* kElements[] = {"SYYYY", "YYYY", "RR", "MON", "MM",  "DD", "HH24",
                                     "MI",    "SS",   "FF", "X",   "TZH", "TZM"};

// Splits a format into elements and literal text; false when an element is unknown.
bool tokenize(std::string_view format, std::vector<std::string>& tokens) {
    const std::string u = upper(format);
    size_t i = 0;
    while (i < u.size()) {
        const char c = u[i];
        if (c == '"') {
            const size_t close = u.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            // The leading apostrophe marks a literal, since no element starts with one. The text
            // comes from the original format and so keeps its case: "of" in quotes becomes the
            // token 'of.
            tokens.push_back("'" + std::string(format.substr(i + 1, close - i - 1)));
            i = close + 1;
            continue;
        }
        if (std::string_view("-/,.;: ").find(c) != std::string_view::npos) {
            tokens.push_back("'" + std::string(1, c));
            ++i;
            continue;
        }
        bool matched = false;
        // What is left after a match must match again from the start: MONTH gives MON, then fails
        // at TH, and HH without 24 fails at once.
        for (const char* e : kElements) {
            const std::string_view element(e);
            if (u.compare(i, element.size(), element) == 0) {
                std::string token(element);
                i += element.size();
                // FF3 becomes one token. FF0 doesn't: the 0 stays behind, matches no element and
                // makes the format unknown.
                if (token == "FF" && i < u.size() && u[i] >= '1' && u[i] <= '9')
                    token += u[i++];
                tokens.push_back(token);
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

// Days from 1970-01-01, negative before it, in the Gregorian calendar. Years are counted from
// March, which puts the leap day at the end of the year, where it can't move the months before it.
// 1970-01-01 becomes year 1969, day 306 of that year, and the sum comes to 719468 - 719468 = 0.
long long daysFromCivil(long long y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are lowered first to round down: year -1
    // falls in era -1 as year 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The inverse of daysFromCivil; the two must keep the same offset and March-based year.
void civilFromDays(long long z, long long& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days gathered so far before dividing by 365, so the last day of a leap
    // year isn't counted into the next one.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// width is a minimum: a longer number is printed whole, not cut.
std::string padded(long long v, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, v);
    return buffer;
}

// Takes exactly a sign, two digits, a colon and two digits, and gives minutes. The sign covers
// both parts: -05:30 is -330. Region names give nullopt.
std::optional<int> parseZone(std::string_view s) {
    if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':')
        return std::nullopt;
    for (size_t i : {1, 2, 4, 5}) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return std::nullopt;
    }
    const int minutes = ((s[1] - '0') * 10 + (s[2] - '0')) * 60 + (s[4] - '0') * 10 + (s[5] - '0');
    return s[0] == '-' ? -minutes : minutes;
}

}  // namespace

AlterResult alterSession(std::string_view sql, Nls& nls) {
    // Changes gather in a copy that replaces nls only at the end, so a statement that fails at its
    // second setting leaves the first one unapplied too.
    Nls next = nls;
    const std::string u = upper(sql);
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < u.size() && std::isspace(static_cast<unsigned char>(u[i])))
            ++i;
    };
    auto word = [&] {
        skipBlanks();
        const size_t start = i;
        while (i < u.size() && (std::isalnum(static_cast<unsigned char>(u[i])) || u[i] == '_'))
            ++i;
        return u.substr(start, i - start);
    };
    // Each word() call moves i on, so this relies on || running from left to right.
    if (word() != "ALTER" || word() != "SESSION" || word() != "SET")
        return {922, ""};
    for (;;) {
        const std::string name = word();
        // An empty word means the end of the text or a character no name can hold; the check after
        // the loop tells the two apart.
        if (name.empty())
            break;
        skipBlanks();
        if (i >= u.size() || u[i] != '=')
            return {922, ""};
        ++i;
        skipBlanks();
        if (i >= u.size() || u[i] != '\'')
            return {922, ""};
        std::string value;
        for (++i; i < sql.size(); ++i) {
            if (sql[i] == '\'') {
                // A doubled apostrophe stands for one in the value: '.''' gives the two characters
                // . and '.
                if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                    value += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            value += sql[i];
        }
        if (i >= sql.size())
            return {922, ""};
        ++i;
        std::vector<std::string> tokens;
        if (name == "NLS_NUMERIC_CHARACTERS") {
            // Decimal character first, then group separator: ',.' sets a decimal comma. They must
            // differ.
            if (value.size() != 2 || value[0] == value[1])
                return {12705, ""};
            next.decimal = value[0];
            next.group = value[1];
        } else if (name == "NLS_DATE_FORMAT" || name == "NLS_TIMESTAMP_FORMAT" ||
                   name == "NLS_TIMESTAMP_TZ_FORMAT") {
            // The tokens are dropped; the call only checks the format. formatMoment ignores the
            // splitter's result, so an unknown element has to be refused here.
            if (!tokenize(value, tokens))
                return {1821, ""};
            (name == "NLS_DATE_FORMAT"        ? next.dateFormat
             : name == "NLS_TIMESTAMP_FORMAT" ? next.timestampFormat
                                              : next.timestampTzFormat) = value;
        } else if (name == "NLS_CALENDAR") {
            // Stored in upper case because formatMoment compares the name exactly.
            const std::string calendar = upper(value);
            if (calendar != "GREGORIAN" && calendar != "THAI BUDDHA")
                return {2248, ""};
            next.calendar = calendar;
        } else if (name == "NLS_SORT") {
            if (upper(value) != "BINARY")
                return {12705, ""};  // SQLite sorts text by its bytes only
        } else if (name == "TIME_ZONE") {
            const std::optional<int> zone = parseZone(value);
            if (!zone)
                return {1882, ""};
            next.timeZoneMinutes = *zone;
        } else {
            return {2248, ""};
        }
    }
    skipBlanks();
    // Catches whatever follows the last setting, such as a semicolon.
    if (i != u.size())
        return {922, ""};
    nls = next;
    return {};
}

// Reads [-]YYYY-MM-DD HH:MM:SS, then an optional fraction and an optional blank with a zone. The
// time is required; a bare date gives nullopt.
std::optional<Moment> parseMoment(std::string_view s) {
    Moment m;
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        ++i;
    // Needs exactly this many digits and moves i only when all are there.
    auto number = [&](size_t digits, long long& out) {
        if (i + digits > s.size())
            return false;
        out = 0;
        for (size_t k = 0; k < digits; ++k) {
            const char c = s[i + k];
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        i += digits;
        return true;
    };
    auto literal = [&](char c) {
        if (i >= s.size() || s[i] != c)
            return false;
        ++i;
        return true;
    };
    long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(4, year) || !literal('-') || !number(2, month) || !literal('-') ||
        !number(2, day) || !literal(' ') || !number(2, hour) || !literal(':') ||
        !number(2, minute) || !literal(':') || !number(2, second)) {
        return std::nullopt;
    }
    m.year = negative ? -year : year;
    m.month = static_cast<int>(month);
    m.day = static_cast<int>(day);
    m.hour = static_cast<int>(hour);
    m.minute = static_cast<int>(minute);
    m.second = static_cast<int>(second);
    if (literal('.')) {
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            m.fraction += s[i++];
    }
    // The fraction always ends up as nine digits: .5 becomes 500000000, and digits past the ninth
    // are cut without rounding.
    m.fraction.resize(9, '0');
    // A blank here promises a zone, so one with nothing valid after it fails the whole value.
    if (literal(' ')) {
        m.zoneMinutes = parseZone(s.substr(i));
        if (!m.zoneMinutes)
            return std::nullopt;
        i = s.size();
    }
    // The month check also keeps the index into kMonths in range when the value is printed.
    if (i != s.size() || m.month < 1 || m.month > 12 || m.day < 1 || m.day > 31)
        return std::nullopt;
    return m;
}

// Moves the clock time and leaves zoneMinutes as it was; the caller sets or clears it. Seconds and
// fraction stay, as the shift is in whole minutes.
Moment shifted(const Moment& m, int minutes) {
    const long long total =
        (daysFromCivil(m.year, m.month, m.day) * 24 + m.hour) * 60 + m.minute + minutes;
    long long days = total / 1440;
    long long minuteOfDay = total % 1440;
    // The remainder is negative before 1970. 1970-01-01 00:30 moved by -60 gives -30, which
    // becomes minute 1410 of day -1: 1969-12-31 23:30.
    if (minuteOfDay < 0) {
        minuteOfDay += 1440;
        --days;
    }
    Moment out = m;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(minuteOfDay / 60);
    out.minute = static_cast<int>(minuteOfDay % 60);
    return out;
}

std::string formatMoment(const Moment& m, std::string_view format, const Nls& nls,
                         int fractionDigits) {
    std::vector<std::string> tokens;
    tokenize(format, tokens);
    std::string out;
    // The Buddhist calendar changes only the year: 2024 prints as 2567, and RR then gives 67.
    const long long year = m.year + (nls.calendar == "THAI BUDDHA" ? 543 : 0);
    const long long absYear = year < 0 ? -year : year;
    // A moment without a zone prints as +00:00, so a caller that wants the session's zone must
    // fill it in first.
    const int zone = m.zoneMinutes.value_or(0);
    const int absZone = zone < 0 ? -zone : zone;
    for (const std::string& t : tokens) {
        if (t[0] == '\'') {
            out += t.substr(1);
        } else if (t == "SYYYY") {
            // A blank holds the sign's place for positive years. YYYY prints no sign at all.
            out += (year < 0 ? "-" : " ") + padded(absYear, 4);
        } else if (t == "YYYY") {
            out += padded(absYear, 4);
        } else if (t == "RR") {
            out += padded(absYear % 100, 2);
        } else if (t == "MON") {
            out += kMonths[m.month - 1];
        } else if (t == "MM") {
            out += padded(m.month, 2);
        } else if (t == "DD") {
            out += padded(m.day, 2);
        } else if (t == "HH24") {
            out += padded(m.hour, 2);
        } else if (t == "MI") {
            out += padded(m.minute, 2);
        } else if (t == "SS") {
            out += padded(m.second, 2);
        } else if (t.starts_with("FF")) {
            // FF3 brings its own digit count; plain FF takes the caller's, and 0 prints nothing.
            // Digits are cut, not rounded: 987600000 under FF2 gives 98.
            const int digits = t.size() > 2 ? t[2] - '0' : fractionDigits;
            out += m.fraction.substr(0, static_cast<size_t>(digits));
        } else if (t == "X") {
            out += nls.decimal;
        } else if (t == "TZH") {
            // The hours carry the sign for both parts, so -30 minutes prints as -00 here and 30
            // under TZM.
            out += (zone < 0 ? "-" : "+") + padded(absZone / 60, 2);
        } else if (t == "TZM") {
            out += padded(absZone % 60, 2);
        }
    }
    return out;
}

// Works on the digits as text, so a long number loses nothing to a double. 1.2e3 gives digits 12
// and exponent 2; the point falls after place 4, and the result is 1200.
std::string numberText(std::string_view stored, const Nls& nls) {
    std::string_view s = stored;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::string digits;
    long long exponent = 0;  // value = digits * 10^exponent
    size_t i = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        digits += s[i];
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            digits += s[i];
            --exponent;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
        exponent += std::strtoll(std::string(s.substr(i + 1)).c_str(), nullptr, 10);
    const size_t firstDigit = digits.find_first_not_of('0');
    // Zero in every spelling, -0.00 included, ends here without a sign, as does text without
    // digits.
    if (firstDigit == std::string::npos)
        return "0";
    digits.erase(0, firstDigit);
    // Stops at the latest at the first digit, which isn't zero. Each zero dropped raises the
    // exponent, so the value stays: 0.50 becomes 5 with exponent -1.
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // Where the point falls, counted from the left of the digits.
    const long long point = static_cast<long long>(digits.size()) + exponent;
    std::string out = negative ? "-" : "";
    const std::string decimal(1, nls.decimal);
    // Beyond 40 places either way the number takes scientific form, with one digit before the
    // point: 1e40 has its point at 41 and prints as 1E+40.
    if (point > 40 || point < -40) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += decimal + digits.substr(1);
        out += (point - 1 < 0 ? "E-" : "E+") + std::to_string(std::llabs(point - 1));
    } else if (point <= 0) {
        // No zero goes before the point: 0.5 prints as .5, and 0.05 as .05.
        out += decimal + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= static_cast<long long>(digits.size())) {
        out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(point)) + decimal +
               digits.substr(static_cast<size_t>(point));
    }
    return out;
}

}  // namespace fakeoci
