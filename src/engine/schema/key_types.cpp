#include "engine/schema/key_types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/text.h"

namespace qm::engine {

namespace {

// A type text taken apart: "decimal(10,2)" is decimal, 10, 2.
struct TypeParts {
    std::string name;  // lower case
    int first = -1;
    int second = -1;
};

TypeParts partsOf(std::string_view type) {
    const std::string t = text::toLowerAscii(text::trim(std::string(type)));
    TypeParts p;
    const size_t open = t.find('(');
    p.name = t.substr(0, open);
    if (open != std::string::npos) {
        char* end = nullptr;
        p.first = static_cast<int>(std::strtol(t.c_str() + open + 1, &end, 10));
        if (*end == ',')
            p.second = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    }
    return p;
}

// The digits before the point a numeric type holds in every value, and those it needs to
// hold all of its values: int holds any 9-digit number and needs 10.
struct Digits {
    int whole = 0;   // every number of this many digits fits
    int needed = 0;  // a decimal needs this many to hold every value
    int scale = 0;
};

std::optional<Digits> numericDigits(const TypeParts& p) {
    if (p.name == "int")
        return Digits{9, 10, 0};
    if (p.name == "bigint")
        return Digits{18, 19, 0};
    if (p.name == "decimal" && p.first > 0) {
        const int scale = std::max(p.second, 0);
        return Digits{p.first - scale, p.first - scale, scale};
    }
    return std::nullopt;
}

constexpr int kMostDecimalDigits = 65;
constexpr int kMostDecimalScale = 30;

}  // namespace

bool keyableType(std::string_view mysqlType) {
    const std::string name = partsOf(mysqlType).name;
    return !name.ends_with("text") && !name.ends_with("blob");
}

std::optional<std::string> sharedKeyType(std::string_view a, std::string_view b) {
    const TypeParts pa = partsOf(a);
    const TypeParts pb = partsOf(b);
    if (!keyableType(a) || !keyableType(b))
        return std::nullopt;
    if (pa.name == pb.name && pa.first == pb.first && pa.second == pb.second)
        return std::string(a);
    // Strings of two lengths make a foreign key as they are.
    if (pa.name == "varchar" && pb.name == "varchar")
        return std::string(a);
    if (pa.name == "datetime" && pb.name == "datetime")
        return std::string(std::max(pa.first, 0) >= std::max(pb.first, 0) ? a : b);
    const std::optional<Digits> da = numericDigits(pa);
    const std::optional<Digits> db = numericDigits(pb);
    if (!da || !db)
        return std::nullopt;
    const bool intA = pa.name != "decimal";
    const bool intB = pb.name != "decimal";
    if (intA && intB)
        return std::string(da->whole >= db->whole ? a : b);
    // An integer type holds a decimal without fraction of few enough digits.
    if (intA && db->scale == 0 && db->whole <= da->whole)
        return std::string(a);
    if (intB && da->scale == 0 && da->whole <= db->whole)
        return std::string(b);
    const int scale = std::max(da->scale, db->scale);
    const int whole = std::max(da->needed, db->needed);
    if (whole + scale > kMostDecimalDigits || scale > kMostDecimalScale)
        return std::nullopt;
    return " decimal(" + std::to_string(whole + scale) + "," + std::to_string(scale) + ")";
}

}  // namespace qm::engine
