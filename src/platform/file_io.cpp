#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/unique_fd.h"

namespace qm::platform {

namespace {

[[noreturn]] void failCreate(const std::filesystem::path& path, int error) {
    throw Error("Cannot create file \"" + path.string() + "\". " + systemReason(error));
}

[[noreturn]] void failOpen(const std::filesystem::path& path, int error) {
    throw Error("Cannot open file \"" + path.string() + "\". " + systemReason(error));
}

// Writes everything or reports the errno of the failed write.
int writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// A fully written and flushed file under a temporary name beside its final place. The
// file is removed again unless it has been moved into place.
class StagedFile {
public:
    StagedFile(const std::filesystem::path& target, std::string_view content, mode_t mode) {
        // Hidden name, so that a folder listing taken meanwhile does not show it.
        std::string hidden = ".";
        hidden += target.filename().string();
        hidden += ".XXXXXX";
        std::string name = (folderOf(target) / hidden).string();
        UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
        if (!fd.valid())
            failCreate(target, errno);
        staged_ = name;
        int error = 0;
        if (::fchmod(fd.get(), mode) != 0)
            error = errno;
        if (error == 0)
            error = writeAll(fd.get(), content);
        if (error == 0 && ::fsync(fd.get()) != 0)
            error = errno;
        if (error == 0 && !fd.close())
            error = errno;
        if (error != 0) {
            discard();
            failCreate(target, error);
        }
    }
    ~StagedFile() { discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& name() const { return staged_; }
    void discard() {
        if (!staged_.empty())
            ::unlink(staged_.c_str());
        staged_.clear();
    }
    void forget() { staged_.clear(); }

private:
    std::string staged_;
};

// A rename is durable only once the folder itself has reached the disk. Failing here
// changes nothing the caller could act on, so the result is not checked.
void syncFolder(const std::filesystem::path& path) {
    UniqueFd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
}

}  // namespace

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

void makePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        struct stat st {};
        if (::stat(current.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            throw Error("Cannot create folder \"" + current.string() + "\". " +
                        systemReason(ENOTDIR));
        }
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            throw Error("Cannot create folder \"" + current.string() + "\". " +
                        systemReason(errno));
        }
        // The umask may have taken bits away, never added any: this only makes sure.
        ::chmod(current.c_str(), 0700);
    }
}

void replaceFile(const std::filesystem::path& path, std::string_view content, mode_t mode) {
    StagedFile staged(path, content, mode);
    if (::rename(staged.name().c_str(), path.c_str()) != 0)
        failCreate(path, errno);
    staged.forget();
    syncFolder(path);
}

bool createFileOnce(const std::filesystem::path& path, std::string_view content, mode_t mode) {
    StagedFile staged(path, content, mode);
    // link() fails when the name exists, which rename() would silently replace.
    if (::link(staged.name().c_str(), path.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        failCreate(path, errno);
    }
    syncFolder(path);
    return true;
}

void overwriteFile(const std::filesystem::path& path, std::string_view content, mode_t mode) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!fd.valid())
        failCreate(path, errno);
    if (int error = writeAll(fd.get(), content); error != 0)
        failCreate(path, error);
    if (!fd.close())
        failCreate(path, errno);
}

std::string readWholeFile(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        failOpen(path, errno);
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failOpen(path, errno);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

}  // namespace qm::platform
