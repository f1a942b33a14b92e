// COM for the shell's objects (the shortcut, opening an address): one apartment per use,
// entered and left by an object's lifetime.
#pragma once

#include <string>

namespace qm::platform {

class ComApartment {
public:
    // Enters a single-threaded apartment on this thread. A thread already in COM (of
    // either kind) keeps its apartment, which serves as well. Throws qm::Error with
    // `failurePrefix` and the reason when COM cannot start.
    explicit ComApartment(const std::string& failurePrefix);
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered_ = false;
};

}  // namespace qm::platform
