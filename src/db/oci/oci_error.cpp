/*
 * Gathers the error records that a failed OCI call left on a handle into one text. errorText()
 * asks for records from number 1 upwards until the client answers with anything but success, and
 * falls back to a text of its own if it gathered none.
 */
#include "db/oci/oci_error.h"

#include <array>
#include <cstring>

namespace qm::db::oci {

namespace {
// Large enough for any message the client writes, with its help line.
constexpr size_t kMessageBytes = 3072;
// A guard against a client that never says "no more records".
constexpr ub4 kMaxRecords = 16;

std::string withoutTrailingBreaks(const char* text) {
    std::string s(text, strnlen(text, kMessageBytes));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}
}  // namespace

std::string errorText(const Functions& fn, void* handle, ub4 handleType, sword result,
                      const char* call) {
    std::string text;
    if (handle != nullptr && result != status::kInvalidHandle) {
        std::array<char, kMessageBytes> buffer{};
        for (ub4 record = 1; record <= kMaxRecords; ++record) {
            // Cleared each round, so that a record the client leaves unwritten reads as empty
            // instead of repeating the one before.
            buffer[0] = '\0';
            sb4 code = 0;
            const sword got = fn.errorGet(handle, record, nullptr, &code, buffer.data(),
                                          static_cast<ub4>(buffer.size()), handleType);
            if (got != status::kSuccess)
                break;
            // Ends the text within the buffer even if the client filled it to the last byte.
            buffer.back() = '\0';
            const std::string line = withoutTrailingBreaks(buffer.data());
            if (line.empty())
                continue;
            if (!text.empty())
                text += '\n';
            text += line;
        }
    }
    if (text.empty()) {
        text = std::string("The Oracle client call ") + call + " failed with return code " +
               std::to_string(result) +
               (result == status::kInvalidHandle ? " (invalid handle)" : "") +
               " and gave no message";
    }
    return text;
}

}  // namespace qm::db::oci
