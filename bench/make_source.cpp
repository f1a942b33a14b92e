// make_source FILE ROWS: writes the benchmark's sample source with ROWS rows.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

#include "bench/sample_source_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE ROWS\n", argv[0]);
        return 2;
    }
    const std::string_view text = argv[2];
    int64_t rows = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rows);
    if (ec != std::errc() || end != text.data() + text.size() || rows < 1) {
        std::fprintf(stderr, "make_source: ROWS must be a whole number of at least 1, not '%s'\n",
                     argv[2]);
        return 2;
    }
    try {
        qm::bench::writeSampleSource(argv[1], rows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_source: %s\n", e.what());
        return 1;
    }
    return 0;
}
