#include "bench/stream_loads.h"

#include <exception>
#include <latch>
#include <memory>
#include <thread>

#include "bench/bench_client.h"

namespace qm::bench {

Measurement measureStreams(const ServerSettings& server, const TableShape& shape,
                           const TsvRowIndex& tsv,
                           const std::vector<std::vector<StreamLoad>>& streams) {
    // Everything but the statements before the clock starts: the connections, and where
    // each statement's rows are in the file.
    std::vector<std::unique_ptr<BenchClient>> clients;
    std::vector<std::vector<RowSlice>> slices;
    int64_t rows = 0;
    for (const std::vector<StreamLoad>& stream : streams) {
        clients.push_back(std::make_unique<BenchClient>(server, true));
        std::vector<RowSlice>& ofStream = slices.emplace_back();
        for (const StreamLoad& load : stream) {
            ofStream.push_back(tsv.slice(load.first, load.last));
            rows += load.last - load.first + 1;
        }
    }
    std::vector<std::exception_ptr> failures(streams.size());
    std::latch start(1);
    bool measure = false;  // written before the latch opens, read after
    std::vector<std::jthread> threads;
    try {
        for (size_t s = 0; s < streams.size(); ++s) {
            threads.emplace_back([&, s] {
                start.wait();
                if (!measure)
                    return;
                try {
                    for (size_t i = 0; i < streams[s].size(); ++i) {
                        const StreamLoad& load = streams[s][i];
                        loadSlice(*clients[s], shape, slices[s][i], load.table,
                                  load.last - load.first + 1);
                    }
                } catch (...) {
                    failures[s] = std::current_exception();
                }
            });
        }
    } catch (...) {
        // A thread that could not be started: the others must not wait for the latch.
        start.count_down();
        throw;
    }
    Measurement m;
    measureInto(m, server.pid, [&] {
        measure = true;
        start.count_down();
        for (std::jthread& t : threads)
            t.join();
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    m.rows = rows;
    return m;
}

}  // namespace qm::bench
