// The value that crosses the data-access layer: what a source field holds and what a
// target field is set to.
//
// Numbers keep the form the source gave them. An exact decimal travels as its text
// ("-12.50", ".5", "1E+100") so that nothing is rounded between the two servers; only a
// value that already was a binary floating-point number in the source is a Double.
// Texts are UTF-8; bytes are raw and may hold any byte, including 0x00.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qm::db {

class Value {
public:
    enum class Kind { Null, Integer, Decimal, Double, Text, Bytes, DateTime };

    Value() = default;  // Null

    static Value null() { return Value(); }
    static Value integer(int64_t v) { return Value(Kind::Integer, v); }
    static Value decimal(std::string digits) { return Value(Kind::Decimal, std::move(digits)); }
    static Value real(double v) { return Value(Kind::Double, v); }
    static Value text(std::string utf8) { return Value(Kind::Text, std::move(utf8)); }
    static Value bytes(std::string raw) { return Value(Kind::Bytes, std::move(raw)); }
    // "YYYY-MM-DD HH:MM:SS" with an optional fraction of up to six digits.
    static Value dateTime(std::string text) { return Value(Kind::DateTime, std::move(text)); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Each accessor throws qm::Error when the value is of another kind.
    int64_t asInteger() const;
    double asDouble() const;
    // The text of a Decimal, Text, Bytes or DateTime value.
    const std::string& asString() const;

    // Display text: Null gives "", an Integer its decimal digits, a Double the shortest
    // text that reads back as the same number, the others their text or bytes as held.
    std::string toText() const;

    // Roughly what the value occupies in memory, to bound a batch of rows.
    size_t byteSize() const;

    friend bool operator==(const Value& a, const Value& b) = default;

private:
    using Storage = std::variant<std::monostate, int64_t, double, std::string>;
    Value(Kind k, Storage s) : kind_(k), data_(std::move(s)) {}

    Kind kind_ = Kind::Null;
    Storage data_;
};

// The name of a kind, for messages and test output.
std::string_view kindName(Value::Kind kind);

// The shortest decimal text that reads back as exactly `v` ("0.1", not
// "0.10000000000000001"); "inf", "-inf" and "nan" for the special values.
std::string shortestText(double v);

}  // namespace qm::db
