// The bench tests' way of parsing a command line of parallel_bench: the options every run
// needs, then `args`.
#pragma once

#include <string>
#include <vector>

#include "bench/parallel_options.h"

namespace qm::bench {

inline ParallelOptions parseWith(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"parallel_bench", "--server-env", "s.env", "--program", "p", "--work", "w"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return parseParallelOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace qm::bench
