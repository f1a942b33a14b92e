// An owned POSIX file descriptor, closed when the object goes away.
#pragma once

#include <unistd.h>

#include <utility>

namespace qm::platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Hands the descriptor to another owner.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

    // Closes now and reports whether the close worked: a delayed write error can show
    // up only here, and callers that promise a complete file must see it.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

    void reset() {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }

private:
    int fd_ = -1;
};

}  // namespace qm::platform
