// The system's own words for the failures that the tests provoke, as the program puts
// them after a path ("Cannot open file \"PATH\". <reason>"): the C library's on Linux,
// Windows' own on Windows (in the installation's language).
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/file_io.h"
#endif

namespace qm::test {

enum class Failure {
    NoSuchFile,    // the file is not there
    NoSuchFolder,  // a folder on the way to it is not there
    IsAFolder,     // a folder has the file's name
};

inline std::string reasonFor(Failure failure) {
#ifdef _WIN32
    switch (failure) {
        case Failure::NoSuchFile:
            return platform::windowsReason(ERROR_FILE_NOT_FOUND);
        case Failure::NoSuchFolder:
            return platform::windowsReason(ERROR_PATH_NOT_FOUND);
        case Failure::IsAFolder:
            return platform::windowsReason(ERROR_ACCESS_DENIED);
    }
#else
    switch (failure) {
        case Failure::NoSuchFile:
        case Failure::NoSuchFolder:
            return "No such file or directory";
        case Failure::IsAFolder:
            return "Is a directory";
    }
#endif
    return {};
}

}  // namespace qm::test
