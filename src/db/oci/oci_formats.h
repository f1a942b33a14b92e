// The text forms the session is set to, and how values in those forms become the
// data-access layer's values.
//
// Dates, timestamps and numbers are read as text converted by the server, so the
// session fixes the forms instead of inheriting whatever the database or NLS_LANG
// default to: the Gregorian calendar, '.' as the decimal separator, ISO-like date and
// time texts, UTC as the session time zone, and byte order for sorting text. The year is
// written with its sign (SYYYY), so a date before the common era arrives as
// "-4712-01-01 ..." and is refused by the target, instead of turning silently into the
// same year of the common era.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::db::oci {

// The one ALTER SESSION statement that sets every form below.
std::string sessionFormatsStatement();

// A DATE, TIMESTAMP or TIMESTAMP WITH LOCAL TIME ZONE text in the session's form, as the
// data-access layer's date-time text ("2024-03-01 12:00:00[.ffffff]"): the blank that
// SYYYY writes in front of a year of the common era is dropped, a minus sign kept.
std::string dateTimeText(std::string_view sessionText);

// A TIMESTAMP WITH TIME ZONE text in the session's form ("2024-03-01 13:00:00.000000
// +01:00") moved to UTC ("2024-03-01 12:00:00.000000"); nothing when the text is not of
// that form.
std::optional<std::string> utcDateTimeText(std::string_view sessionText);

// The shortest decimal text that reads back as exactly `v` as a single-precision number
// ("0.1" for the float nearest to 0.1, where the same value as a double reads
// "0.10000000149011612"); nothing for infinities and NaN.
std::optional<std::string> floatText(float v);

}  // namespace qm::db::oci
