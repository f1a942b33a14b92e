// File probes for the Windows tests that go straight to the system's W functions, so that
// they check the code under test rather than share its way of reaching the files.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_text.h"

namespace qm::test {

inline std::string fileBytes(const std::filesystem::path& path) {
    std::string bytes;
    if (std::FILE* file = ::_wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

inline void putBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr) << platform::utf8Of(path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The UTF-8 names of the entries of `folder`, hidden ones included, sorted.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(platform::utf8Of(std::filesystem::path(name)));
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qm::test
