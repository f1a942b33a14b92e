/*
 * Finds the project's folders through environment variables, falling back to paths built into the
 * test program, and gives each ScratchDir its own folder under the binary folder.
 */
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/system_text.h"

namespace qm::test {

namespace {
std::filesystem::path fromEnv(const char* name, const char* fallback) {
    const std::optional<std::string> v = platform::environmentValue(name);
    // A variable that is set but empty counts as not set.
    return platform::pathFromUtf8(v && !v->empty() ? *v : std::string(fallback));
}
}  // namespace

std::filesystem::path sourceDir() {
    return fromEnv("QM_SOURCE_DIR", QM_DEFAULT_SOURCE_DIR);
}
std::filesystem::path binaryDir() {
    return fromEnv("QM_BINARY_DIR", QM_DEFAULT_BINARY_DIR);
}

ScratchDir::ScratchDir() {
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("scratch");
    // Parameterised tests have slashes in their names, as in Suite.Name/0, which would otherwise
    // create nested folders.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    path_ = binaryDir() / "test-scratch" / (name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code, remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace qm::test
