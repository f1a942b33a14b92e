// make_source FILE ROWS [--shape typical|wide|lob] [--primary-key]: writes the benchmark's
// sample source with ROWS rows of one table shape (typical by default); with --primary-key
// the dictionary declares its ID the table's primary key (see sample_source_file.h).
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "bench/sample_source_file.h"
#include "bench/table_shape.h"

namespace {

// Returns the exit status for a wrong command line, so main can return the call itself.
int usage(const char* program) {
    std::fprintf(stderr, "usage: %s FILE ROWS [--shape %s] [--primary-key]\n", program,
                 qm::bench::shapeNames().c_str());
    return 2;
}

}  // namespace

// Nothing is written until the whole command line has been accepted. A wrong command line ends
// with 2, a failure while writing with 1.
int main(int argc, char** argv) {
    if (argc < 3)
        return usage(argv[0]);
    const qm::bench::TableShape* shape = &qm::bench::typicalShape();
    auto key = qm::bench::DeclaredKey::None;
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--primary-key") {
            key = qm::bench::DeclaredKey::Primary;
        } else if (arg == "--shape" && i + 1 < argc) {
            // The increment consumes the shape's name, so the loop does not take it for an option.
            // A --shape at the very end has no name after it and falls through to the usage text.
            shape = qm::bench::shapeNamed(argv[++i]);
            if (shape == nullptr) {
                std::fprintf(stderr, "make_source: no shape '%s' (the shapes: %s)\n", argv[i],
                             qm::bench::shapeNames().c_str());
                return 2;
            }
        } else {
            return usage(argv[0]);
        }
    }
    const std::string_view text = argv[2];
    int64_t rows = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rows);
    // from_chars stops at the first character that does not fit without calling it an error: "12x"
    // yields 12 with end at the x, so only the comparison with the text's end rejects it.
    if (ec != std::errc() || end != text.data() + text.size() || rows < 1) {
        std::fprintf(stderr, "make_source: ROWS must be a whole number of at least 1, not '%s'\n",
                     argv[2]);
        return 2;
    }
    try {
        qm::bench::writeSampleSource(argv[1], *shape, rows, key);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_source: %s\n", e.what());
        return 1;
    }
    return 0;
}
