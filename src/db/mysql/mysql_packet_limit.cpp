/*
 * Counts the bytes that values take in a protocol row and words the two messages for going over
 * the limit, which share their ending through limitText.
 */
#include "db/mysql/mysql_packet_limit.h"

namespace qm::db::mysql {

namespace {

size_t valueLength(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return 0;
        case Value::Kind::Integer:
        // Numbers count by the length of their text: the integer -12 is 3 bytes.
        case Value::Kind::Double:
            return v.toText().size();
        default:
            return v.asString().size();
    }
}

std::string limitText(size_t limit) {
    return "the client's max-allowed-packet of " + std::to_string(limit) +
           " bytes (set in the MySQL option files)";
}

}  // namespace

// At the first step, 250 bytes make a field of 251, and 251 bytes make one of 254.
size_t fieldPacketBytes(size_t length) {
    // The protocol's length-encoded integer: 1, 3, 4 or 9 bytes.
    const size_t prefix = length < 251           ? 1
                          : length < (1ul << 16) ? 3
                          : length < (1ul << 24) ? 4
                                                 : 9;
    return prefix + length;
}

// NULL is a lone marker byte without a prefix; an empty text also comes to 1, its prefix alone.
size_t valuePacketBytes(const Value& value) {
    return value.isNull() ? 1 : fieldPacketBytes(valueLength(value));
}

std::string rowOverLimitMessage(const std::string& table, size_t bytes, size_t limit) {
    return (table.empty() ? std::string("A row") : "A row of table " + table) + " is " +
           std::to_string(bytes) + " bytes, over " + limitText(limit);
}

std::string statementOverLimitMessage(size_t bytes, size_t limit) {
    return "Row too large for the client: its INSERT statement needs " + std::to_string(bytes) +
           " bytes, over " + limitText(limit);
}

}  // namespace qm::db::mysql
