/*
 * Turns the command line into a ParallelOptions. The parser starts from the struct's own defaults
 * and overwrites what the arguments name, so an option given twice keeps its last value. Number
 * and list options go through shared helpers that take the option's name along, so that their
 * messages can say which option was wrong. Bad input ends in std::invalid_argument. Optional sizes
 * that were not given stay empty, and their derived defaults are not worked out here.
 */
#include "bench/parallel_options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace qm::bench {

namespace {

// The defaults in this text are written by hand, apart from the initialisers in ParallelOptions: a
// default changed there has to be changed here too.
constexpr const char* kUsage =
    "usage: parallel_bench --server-env FILE --program FILE --work DIR [--rows N]\n"
    "                      [--big-rows N] [--sales-rows N] [--jobs LIST] [--split-jobs LIST]\n"
    "                      [--split-rows N] [--repeat N] [--only LIST]\n"
    "                      [--index-build each|alter] [--keep-tables]\n"
    "  --server-env FILE  server.env of scripts/mysql-server.sh\n"
    "  --program FILE     the quillmere-batch to measure\n"
    "  --work DIR         where the sources, LOAD DATA files, settings files and logs go\n"
    "  --rows N           rows of each of the four tables (default 1000000)\n"
    "  --big-rows N       rows of the one big table (default 4 x --rows)\n"
    "  --sales-rows N     rows of the sales table (default --rows)\n"
    "  --jobs LIST        jobs for the four tables (default 1,2,4)\n"
    "  --split-jobs LIST  jobs for the big table (default 1,2)\n"
    "  --split-rows N     split_rows for the big table (default 200000, at most half the\n"
    "                     table, so that it is split)\n"
    "  --repeat N         every measurement N times; the median time is reported (default 1)\n"
    "  --only LIST        some of four,one,sales (default all three)\n"
    "  --index-build      the yardstick's indexes: one CREATE INDEX each (each, the\n"
    "                     statements the program issues) or one ALTER TABLE (alter)\n"
    "  --keep-tables      leave the last tables of each part in the database\n";

// from_chars skips no blanks and takes no plus sign, and it reports empty text and overflow
// through ec. It stops quietly at the first character that does not fit, so the check of `end` is
// what refuses "10k" instead of reading it as 10.
int64_t positiveNumber(std::string_view text, std::string_view option) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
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
        // Without a further separator `at` is npos, and substr cuts the huge length down to what
        // is left. After a trailing separator `start` equals the size, which substr allows: "1,2,"
        // gives "1", "2" and "".
        items.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return items;
        start = at + 1;
    }
}

std::vector<int> jobsList(std::string_view text, std::string_view option) {
    std::vector<int> jobs;
    for (const std::string& item : split(text, ',')) {
        // Empty pieces are refused here, so "1,,2" is an error rather than a list of two.
        const int64_t n = positiveNumber(item, option);
        // Checked while the number still has 64 bits, so that the cast to int below cannot change
        // it.
        if (n > 64)
            throw std::invalid_argument(std::string(option) + ": " + item + " jobs is too many");
        jobs.push_back(static_cast<int>(n));
    }
    return jobs;
}

}  // namespace

ParallelOptions parseParallelOptions(int argc, char** argv) {
    ParallelOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i on to the value, so the loop's own ++i then goes to the next option. It takes
        // whatever argument follows, even one that begins with dashes; `arg` still names the
        // option afterwards.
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
        } else if (arg == "--big-rows") {
            o.bigRows = positiveNumber(value(), arg);
        } else if (arg == "--sales-rows") {
            o.salesRows = positiveNumber(value(), arg);
        } else if (arg == "--jobs") {
            o.jobs = jobsList(value(), arg);
        } else if (arg == "--split-jobs") {
            o.splitJobs = jobsList(value(), arg);
        } else if (arg == "--split-rows") {
            o.splitRows = positiveNumber(value(), arg);
        } else if (arg == "--repeat") {
            o.repeat = positiveNumber(value(), arg);
        } else if (arg == "--only") {
            // The set starts out with all three parts, so it is emptied first: the list replaces
            // the default rather than adding to it. A part named twice counts once.
            o.parts.clear();
            for (const std::string& part : split(value(), ',')) {
                if (part != "four" && part != "one" && part != "sales")
                    throw std::invalid_argument("--only takes four, one and sales, not '" + part +
                                                "'");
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
        } else if (arg == "--keep-tables") {
            o.keepTables = true;
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    // Only possible after the loop, since the options may come in any order.
    if (o.serverEnv.empty() || o.program.empty() || o.work.empty())
        throw std::invalid_argument("--server-env, --program and --work are required");
    return o;
}

const char* parallelUsage() {
    return kUsage;
}

}  // namespace qm::bench
