// UTF-8 to UTF-16 and back for the system's W functions, which take and give every text
// (registry values, paths, messages) as UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace qm::platform {

// Neither fails: an ill-formed UTF-8 sequence, and a lone surrogate on the way back,
// become U+FFFD, so a damaged text stays recognisable instead of vanishing.
std::wstring wideOf(std::string_view utf8);
std::string utf8OfWide(std::wstring_view wide);

}  // namespace qm::platform
