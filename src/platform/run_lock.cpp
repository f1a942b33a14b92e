// run_lock.h: where the lock of a name lives; the lock itself is each system's own
// (lock_file.h).
#include "platform/run_lock.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"

namespace qm::platform {

namespace {

// The name as every spelling of it comes out: absolute, "." and ".." taken out, and the
// links of the part that exists resolved.
std::filesystem::path identityOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec)
        absolute = file;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    return (ec ? absolute : resolved).lexically_normal();
}

// FNV-1a: stable from one build to the next, which std::hash is not required to be. Two
// names with one hash would only keep their runs apart for no reason.
std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::filesystem::path besideLockOf(const std::filesystem::path& identity) {
    std::filesystem::path beside = identity.parent_path();
    beside /= std::filesystem::path(".") += identity.filename().native();
    return beside += ".qmlock";
}

std::filesystem::path ownLockOf(const std::filesystem::path& identity,
                                const std::filesystem::path& ownFolder) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.qmlock",
                  static_cast<unsigned long long>(hashOf(nameKeyOf(identity))));
    return ownFolder / name;
}

LockFile::Outcome takeNameLock(const std::filesystem::path& identity,
                               const std::filesystem::path& ownFolder,
                               std::optional<LockFile>& out) {
    const LockFile::Outcome outcome = LockFile::tryTake(besideLockOf(identity), out);
    if (outcome != LockFile::Outcome::Unusable || ownFolder.empty())
        return outcome;
    try {
        makePrivateFolders(ownFolder);
    } catch (const Error&) {
        return LockFile::Outcome::Unusable;
    }
    return LockFile::tryTake(ownLockOf(identity, ownFolder), out);
}

}  // namespace

std::filesystem::path RunLock::besideLockFile(const std::filesystem::path& file) {
    return besideLockOf(identityOf(file));
}

std::filesystem::path RunLock::ownLockFile(const std::filesystem::path& file,
                                           const std::filesystem::path& ownFolder) {
    return ownLockOf(identityOf(file), ownFolder);
}

RunLock::Outcome RunLock::tryTake(const std::filesystem::path& settingsFile,
                                  const std::filesystem::path& logFile,
                                  const std::filesystem::path& ownFolder,
                                  std::optional<RunLock>& out) {
    RunLock lock;
    const std::filesystem::path settings = identityOf(settingsFile);
    const std::filesystem::path log = identityOf(logFile);
    std::optional<LockFile> taken;
    if (takeNameLock(settings, ownFolder, taken) == LockFile::Outcome::HeldElsewhere)
        return Outcome::HeldElsewhere;
    if (taken)
        lock.held_.push_back(*std::move(taken));
    // One name, one lock: taking it a second time would refuse the run itself.
    if (nameKeyOf(log) != nameKeyOf(settings)) {
        taken.reset();
        if (takeNameLock(log, ownFolder, taken) == LockFile::Outcome::HeldElsewhere)
            return Outcome::LogHeldElsewhere;  // the settings file's lock goes with `lock`
        if (taken)
            lock.held_.push_back(*std::move(taken));
    }
    out.emplace(std::move(lock));
    return Outcome::Taken;
}

}  // namespace qm::platform
