/*
 * Checks, decodes and repairs UTF-8 and converts UTF-16 and Windows-1252 text to it. Two helpers
 * carry the work: sequenceLength judges the sequence at the front of a view, and appendUtf8 writes
 * one code point. The UTF-8 readers walk the input by cutting off the measured length each round,
 * while the converters work out code points and hand them to appendUtf8. No state is kept between
 * calls.
 */
#include "platform/encoding.h"

#include <array>
#include <cstdint>

namespace qm::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Does not check `c`: callers must pass no surrogate and nothing above U+10FFFF, or the output is
// ill-formed.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when there is
// none (the bounds of the second byte follow the Unicode table of well-formed forms).
size_t sequenceLength(std::string_view s) {
    auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unconditionally, so `s` must not be empty; each caller tests that
    // first.
    unsigned char b0 = byte(0);
    if (b0 < 0x80)
        return 1;
    size_t length = 0;
    // These bounds hold for the second byte only; later bytes may take the full 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;  // no overlong forms
        if (b0 == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;  // no overlong forms
        if (b0 == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads below; a sequence cut off by the end of the input counts as
    // ill-formed.
    if (s.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// Code points for 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t length = sequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::optional<Utf8Char> firstUtf8Char(std::string_view bytes) {
    if (bytes.empty())
        return std::nullopt;
    const size_t length = sequenceLength(bytes);
    if (length == 0)
        return std::nullopt;
    // Indexed by sequence length, keeping the lead byte's payload bits. E2 82 AC: 2, then 0x82,
    // then 0x20AC.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(bytes[0]) & kLeadMask[length];
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return Utf8Char{code, length};
}

std::string repairedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        size_t length = sequenceLength(bytes);
        if (length == 0) {
            appendUtf8(out, kReplacement);
            // Only one byte is skipped, so good text right after a broken sequence survives: E2 82
            // 41 becomes two U+FFFD and "A".
            length = 1;
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    auto unit = [&bytes, bigEndian](size_t i) -> char16_t {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string out;
    out.reserve(bytes.size());
    size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char16_t u = unit(2 * i);
        // A high surrogate in the last unit has no partner to read and falls through to the
        // replacement.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            char16_t next = unit(2 * (i + 1));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (next - 0xDC00));
                // Skips the low half just used; a unit that does not complete a pair is left for
                // its own round.
                ++i;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
    }
    if (bytes.size() % 2 != 0)
        appendUtf8(out, kReplacement);
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a guess at the size: a byte can grow to three (0x80 becomes E2 82 AC), and the string
    // then reallocates.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F) {
            appendUtf8(out, kCp1252High[b - 0x80]);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

}  // namespace qm::platform
