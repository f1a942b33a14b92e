// Sets or removes one environment variable for the life of the object, then puts the
// old state back, so that tests of environment-driven code do not leak into each other.
//
// Values are UTF-8 on every system (on Windows they go through the UTF-16 environment,
// which is what the program reads). Windows has no variable that is set but empty:
// there an empty value removes the variable.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system_text.h"

namespace qm::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value)
        : name_(name), old_(platform::environmentValue(name)) {
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            platform::setEnvironmentValue(name_.c_str(), *value);
        } else {
#ifdef _WIN32
            platform::setEnvironmentValue(name_.c_str(), std::string());
#else
            ::unsetenv(name_.c_str());
#endif
        }
    }

    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace qm::test
