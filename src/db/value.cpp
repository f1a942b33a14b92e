/*
 * Reads a Value back out of its kind tag and variant. The typed accessors convert nothing and
 * throw on a mismatch, while toText() accepts every kind. Decimal, Text, Bytes and DateTime share
 * the string alternative, so only the tag tells them apart.
 */
#include "db/value.h"

#include <charconv>

#include "platform/error.h"

namespace qm::db {

namespace {
[[noreturn]] void wrongKind(Value::Kind have, std::string_view wanted) {
    throw Error("A " + std::string(kindName(have)) + " value was read as " + std::string(wanted));
}
}  // namespace

int64_t Value::asInteger() const {
    if (kind_ != Kind::Integer)
        wrongKind(kind_, "Integer");
    return std::get<int64_t>(data_);
}

double Value::asDouble() const {
    if (kind_ != Kind::Double)
        wrongKind(kind_, "Double");
    return std::get<double>(data_);
}

const std::string& Value::asString() const {
    // Tests the stored alternative, not the kind, so all four string-backed kinds pass.
    if (!std::holds_alternative<std::string>(data_))
        wrongKind(kind_, "text");
    return std::get<std::string>(data_);
}

std::string Value::toText() const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return std::to_string(std::get<int64_t>(data_));
        case Kind::Double:
            return shortestText(std::get<double>(data_));
        default:
            return std::get<std::string>(data_);
    }
}

// An estimate: it takes the string's length, not its capacity, and ignores allocator overhead.
size_t Value::byteSize() const {
    if (const auto* s = std::get_if<std::string>(&data_))
        return sizeof(Value) + s->size();
    return sizeof(Value);
}

std::string_view kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "Null";
        case Value::Kind::Integer:
            return "Integer";
        case Value::Kind::Decimal:
            return "Decimal";
        case Value::Kind::Double:
            return "Double";
        case Value::Kind::Text:
            return "Text";
        case Value::Kind::Bytes:
            return "Bytes";
        case Value::Kind::DateTime:
            return "DateTime";
    }
    // Reached only by a number cast to Kind that names no enumerator.
    return "?";
}

std::string shortestText(double v) {
    char buf[64];
    // Without a precision to_chars picks the shortest round-trip form, at most 24 characters, and
    // ignores the locale, so the decimal point is always '.'.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc())
        return std::to_string(v);  // cannot happen with 64 bytes
    return std::string(buf, end);
}

}  // namespace qm::db
