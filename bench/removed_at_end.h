// A big file the benchmark writes (a source, a LOAD DATA file): it must not stay behind
// when a run fails.
#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

namespace qm::bench {

class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::filesystem::path file) : file_(std::move(file)) {}
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    std::filesystem::path file_;
};

}  // namespace qm::bench
