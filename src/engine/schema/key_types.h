// The MySQL column types of keys: which can be a key at all, and the one type that holds
// the values of both ends of a foreign key whose two columns the type table maps apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::engine {

// False for the text and blob types: MySQL keys them only by a prefix, which is not the
// key Oracle has.
bool keyableType(std::string_view mysqlType);

// The type of both ends of a foreign key whose columns are `a` and `b` (type texts as the
// type table writes them, " bigint(22)"): `a` itself when MySQL takes the two as they
// are, else the narrowest type that holds every value of either (so that no row is
// refused); nothing when there is none.
std::optional<std::string> sharedKeyType(std::string_view a, std::string_view b);

}  // namespace qm::engine
