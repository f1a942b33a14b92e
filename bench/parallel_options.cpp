/*
 * Turns the command line into a ParallelOptions, starting from the defaults in the struct and
 * overwriting a field whenever its option appears. The list and number helpers check the text as
 * they convert it, and a bad value leaves as std::invalid_argument naming the option. Two
 * decisions wait until the whole line has been read: which parts --keys selects, and whether the
 * required paths were given.
 */
#include "bench/parallel_options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace qm::bench {

namespace {

// The defaults quoted here are plain text, while the values in force are the initializers of
// ParallelOptions; change both together. For example, 250000 under --rows is
// ParallelOptions::rows.
constexpr const char* kUsage =
    "usage: parallel_bench --server-env FILE --program FILE --work DIR [--rows N]\n"
    "                      [--small-rows N] [--big-rows N] [--writers-rows N]\n"
    "                      [--sales-rows N] [--widths LIST] [--split-rows N] [--keys]\n"
    "                      [--repeat N]\n"
    "                      [--only LIST] [--index-build each|alter] [--key-cases LIST]\n"
    "                      [--key-without-program] [--keep-tables]\n"
    "  --server-env FILE  server.env of scripts/mysql-server.sh\n"
    "  --program FILE     the quillmere-batch to measure\n"
    "  --work DIR         where the sources, LOAD DATA files, settings files and logs go\n"
    "  --rows N           rows of each of the eight equal tables (default 250000)\n"
    "  --small-rows N     rows of each of the seven small tables of the uneven eight; the\n"
    "                     big one has 8 x N (default 125000)\n"
    "  --big-rows N       rows of the one big table alone (default 2000000)\n"
    "  --writers-rows N   rows of the one table of the writers part (default --big-rows)\n"
    "  --sales-rows N     rows of the sales table (default 1000000)\n"
    "  --widths LIST      jobs and LOAD DATA streams (default 1,2,4,8); a width above the\n"
    "                     machine's cores (nproc) is left out, and the report says so\n"
    "  --split-rows N     the program's split_rows in the equal, uneven and big parts\n"
    "                     (default: the program's own)\n"
    "  --keys             the equal, uneven and big parts with primary keys: the source\n"
    "                     declares each table's ID its primary key, the program keeps keys\n"
    "                     and constraints (constraints=1), each LOAD DATA table has\n"
    "                     PRIMARY KEY (ID) before its rows; without --only it measures\n"
    "                     those three parts alone (the others run as without it)\n"
    "  --repeat N         every measurement N times; the median time is reported (default 1)\n"
    "  --only LIST        some of equal,uneven,big,writers,sales,primary-key (default all\n"
    "                     but primary-key)\n"
    "  --index-build      the sales yardstick's indexes: one CREATE INDEX each (each, the\n"
    "                     statements the program issues) or one ALTER TABLE (alter)\n"
    "  --key-cases LIST   the tables of the primary-key part, SHAPE:ROWS each, SHAPE one of\n"
    "                     sales, typical, sales-shuffled, typical-shuffled (default\n"
    "                     sales:1000000,typical:1000000,typical-shuffled:1000000,\n"
    "                     typical:3000000,typical-shuffled:3000000)\n"
    "  --key-without-program  the primary-key part without quillmere-batch's own copies\n"
    "  --keep-tables      leave the last tables of each part in the database\n";

// Accepts decimal digits and nothing around them: from_chars skips no spaces and takes no plus
// sign. The option name is passed in only for the message.
int64_t positiveNumber(std::string_view text, std::string_view option) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Three ways to fail: no number or one too large for int64_t sets ec, "12x" stops before the
    // end of the text, and "0" or "-5" is below 1. Empty text falls under the first.
    if (ec != std::errc() || end != text.data() + text.size() || v < 1)
        throw std::invalid_argument(std::string(option) +
                                    " needs a whole number of 1 or more, not '" +
                                    std::string(text) + "'");
    return v;
}

// The pieces of `text` between the separators, empty ones included.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // For the last piece `at` is npos, so the length is far too large and substr cuts it to
        // what is left. "2,,4" gives "2", "" and "4", and an empty text gives one empty piece, so
        // the callers get to refuse a missing item.
        items.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return items;
        start = at + 1;
    }
}

// Rising, each once, as the report's rows go.
std::vector<int> widthList(std::string_view text, std::string_view option) {
    // The set does both the sorting and the removal of duplicates: "8,2,2,1" comes out as 1, 2, 8.
    std::set<int> widths;
    for (const std::string& item : split(text, ',')) {
        const int64_t n = positiveNumber(item, option);
        // Tested on the 64-bit number, before the cast below, so a huge width is refused and not
        // narrowed to some other int.
        if (n > 64)
            throw std::invalid_argument(std::string(option) + ": " + item +
                                        " is too many (64 jobs at most)");
        widths.insert(static_cast<int>(n));
    }
    return {widths.begin(), widths.end()};
}

// "typical-shuffled:1000000,sales:500000".
std::vector<KeyCase> keyCaseList(std::string_view text, std::string_view option) {
    // A vector, unlike the set of widthList: the cases keep the order they were given in, and a
    // case named twice stays twice.
    std::vector<KeyCase> cases;
    for (const std::string& item : split(text, ',')) {
        // The first colon divides the item, so in "sales:1:2" the rows text is "1:2", which
        // positiveNumber refuses.
        const size_t colon = item.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument(std::string(option) + " takes SHAPE:ROWS, not '" + item +
                                        "'");
        std::string shape = item.substr(0, colon);
        bool shuffled = false;
        // Strips the ending so that only the base shape is checked and stored: "typical-shuffled"
        // becomes "typical" with shuffled set. One ending is removed at most, so
        // "typical-shuffled-shuffled" leaves "typical-shuffled" and is refused below.
        if (constexpr std::string_view kShuffled = "-shuffled"; shape.ends_with(kShuffled)) {
            shuffled = true;
            shape.resize(shape.size() - kShuffled.size());
        }
        // The message cuts the shape from the item again, because `shape` may have lost its ending
        // by now and the user should see what was typed.
        if (shape != "sales" && shape != "typical")
            throw std::invalid_argument(std::string(option) +
                                        ": the shapes are sales and typical, not '" +
                                        item.substr(0, colon) + "'");
        // colon + 1 is at most the item's length, so "sales:" yields an empty text here, not an
        // out-of-range error, and positiveNumber refuses it.
        cases.push_back(
            {shape, positiveNumber(std::string_view(item).substr(colon + 1), option), shuffled});
    }
    return cases;
}

}  // namespace

ParallelOptions parseParallelOptions(int argc, char** argv) {
    ParallelOptions o;
    // Remembers that --only was given at all. Comparing o.parts with the default set would not do,
    // since --only may name exactly those parts.
    bool partsNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // Call it once per option that has a value. It does not look at the text: in "--work
        // --keys" the folder is named "--keys". The view points into argv and needs no copy.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--server-env") {
            o.serverEnv = value();
        } else if (arg == "--program") {
            o.program = value();
        } else if (arg == "--work") {
            o.work = value();
        } else if (arg == "--rows") {
            o.rows = positiveNumber(value(), arg);
        } else if (arg == "--small-rows") {
            o.smallRows = positiveNumber(value(), arg);
        } else if (arg == "--big-rows") {
            o.bigRows = positiveNumber(value(), arg);
        } else if (arg == "--writers-rows") {
            o.writersRows = positiveNumber(value(), arg);
        } else if (arg == "--sales-rows") {
            o.salesRows = positiveNumber(value(), arg);
        } else if (arg == "--widths") {
            o.widths = widthList(value(), arg);
        } else if (arg == "--split-rows") {
            // Stays empty without the option, which is how the program's own value is told apart
            // from a given one.
            o.splitRows = positiveNumber(value(), arg);
        } else if (arg == "--keys") {
            o.keys = true;
        } else if (arg == "--repeat") {
            o.repeat = positiveNumber(value(), arg);
        } else if (arg == "--only") {
            // The list replaces the default parts, and a later --only replaces an earlier one.
            // Without the clear, the named parts would merely be added to the defaults.
            o.parts.clear();
            partsNamed = true;
            for (const std::string& part : split(value(), ',')) {
                // An empty piece, as in "big,,sales", is not in the set and is refused like an
                // unknown name.
                if (!kParallelParts.contains(part))
                    throw std::invalid_argument(
                        "--only takes equal, uneven, big, writers, sales and primary-key, not '" +
                        part + "'");
                o.parts.insert(part);
            }
        } else if (arg == "--index-build") {
            const std::string_view how = value();
            if (how == "each") {
                o.indexBuild = IndexBuild::OneStatementEach;
            } else if (how == "alter") {
                o.indexBuild = IndexBuild::OneAlterTable;
            } else {
                throw std::invalid_argument("--index-build takes each or alter");
            }
        } else if (arg == "--key-cases") {
            // The whole list is built before it is assigned, so it replaces the default cases and
            // is not added to them.
            o.keyCases = keyCaseList(value(), arg);
        } else if (arg == "--key-without-program") {
            o.keyProgram = false;
        } else if (arg == "--keep-tables") {
            o.keepTables = true;
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    // The keys change only the three cases of tables at every width.
    if (o.keys && !partsNamed)
        o.parts = kKeyedParallelParts;
    // Checked after the loop because the options may come in any order. A path given as an empty
    // string counts as missing.
    if (o.serverEnv.empty() || o.program.empty() || o.work.empty())
        throw std::invalid_argument("--server-env, --program and --work are required");
    return o;
}

const char* parallelUsage() {
    return kUsage;
}

}  // namespace qm::bench
