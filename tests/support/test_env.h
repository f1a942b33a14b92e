// Where tests find the project: the source folder (for shipped files such as docs/ and
// samples/) and a fresh scratch folder per test.
#pragma once

#include <filesystem>

namespace qm::test {

std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

// A new empty folder under the build tree, removed when the object goes away.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace qm::test
