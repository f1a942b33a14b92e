/*
 * Formats a local time as date, blank and time through the system's locale functions. nowText
 * reads the local time and hands it to textFor, which picks the locale, asks for both parts and
 * turns to the invariant locale when either comes back empty.
 */
#include "platform/windows_clock.h"

#include <windows.h>

#include <utility>

#include "platform/windows_wide.h"

namespace qm::platform {

namespace {

// One of GetDateFormatEx / GetTimeFormatEx, asked for the room first.
template <typename Format>
std::wstring formatted(Format format) {
    // Without a buffer the call returns the room needed, terminating zero included; 0 means
    // failure, passed on as an empty text.
    const int needed = format(nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring text(static_cast<size_t>(needed), L'\0');
    const int length = format(text.data(), needed);
    if (length <= 0)
        return {};
    text.resize(static_cast<size_t>(length) - 1);  // the terminating zero
    return text;
}

std::wstring dateText(LPCWSTR locale, const SYSTEMTIME& moment) {
    return formatted([&](LPWSTR out, int room) {
        return ::GetDateFormatEx(locale, DATE_SHORTDATE, &moment, nullptr, out, room, nullptr);
    });
}

std::wstring timeText(LPCWSTR locale, const SYSTEMTIME& moment) {
    return formatted([&](LPWSTR out, int room) {
        return ::GetTimeFormatEx(locale, 0, &moment, nullptr, out, room);
    });
}

}  // namespace

WindowsClock::WindowsClock(std::wstring localeName) : localeName_(std::move(localeName)) {}

std::string WindowsClock::nowText() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return textFor(now);
}

std::string WindowsClock::textFor(const SYSTEMTIME& moment) const {
    const LPCWSTR locale = localeName_.empty() ? LOCALE_NAME_USER_DEFAULT : localeName_.c_str();
    std::wstring date = dateText(locale, moment);
    std::wstring time = timeText(locale, moment);
    // Both parts are redone even if only one failed, so that a text never mixes the formats of two
    // locales.
    if (date.empty() || time.empty()) {
        date = dateText(LOCALE_NAME_INVARIANT, moment);
        time = timeText(LOCALE_NAME_INVARIANT, moment);
    }
    return utf8OfWide(date + L" " + time);
}

}  // namespace qm::platform
