// The pieces the table shapes build their rows from. Every value is a pure function of a
// hash of the row id, so row i is the same row on every run and in every method, and
// values are written in the text the server gives back for their column (a decimal
// with exactly its scale, a date as "YYYY-MM-DD HH:MM:SS"), so a stored row can be
// compared with the generator's row text for text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::bench {

// splitmix64: cheap, and good enough to spread the choices of consecutive ids.
uint64_t mix(uint64_t x);

template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& words, uint64_t h) {
    return words[h % N];
}

// `unscaled` / 10^scale with exactly `scale` decimals ("-1234.50"); no minus sign for 0.
void formatDecimal(int64_t unscaled, int scale, std::string& out);

// A moment `secondsFrom2010` seconds after 2010-01-01 00:00:00, as "YYYY-MM-DD HH:MM:SS".
void formatDateTime(int64_t secondsFrom2010, std::string& out);

// Words of `words` separated by blanks until the text has at least `length` bytes.
template <size_t N>
void appendWords(const std::array<std::string_view, N>& words, uint64_t h, size_t length,
                 std::string& out) {
    const size_t target = out.size() + length;
    bool first = true;
    while (out.size() < target) {
        h = mix(h);
        if (!first)
            out.push_back(' ');
        first = false;
        out.append(pick(words, h));
    }
}

}  // namespace qm::bench
