// The message of the qm::Error an action throws, for tests that compare it whole.
#pragma once

#include <functional>
#include <string>

#include "platform/error.h"

namespace qm::test {

// "" when the action throws nothing.
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace qm::test
