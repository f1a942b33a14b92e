/*
 * Seals passwords with a key kept in a file and opens them again. Both protect and tryUnprotect
 * start libsodium, then get the key through loadKey, which reads and checks the file until it
 * succeeds once and afterwards uses the copy in memory. Only protect reacts to a missing key by
 * calling makeKey; tryUnprotect reports nothing instead. The sealed bytes travel as nonce,
 * authentication tag and cipher text in one base64 run behind the tag text.
 */
#include "platform/sodium_secret_protector.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/unique_fd.h"
#include "platform/xdg.h"

namespace qm::platform {

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// sodium_init gives 1 when the library is already started, so repeated calls count as success;
// only a negative result is a failure.
bool sodiumReady() {
    return ::sodium_init() >= 0;
}

// Plain bytes that must not outlive their use.
class WipedBytes {
public:
    explicit WipedBytes(size_t size) : bytes_(size) {}
    ~WipedBytes() { ::sodium_memzero(bytes_.data(), bytes_.size()); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    unsigned char* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    // Sized once and never grown: a reallocation would leave an old copy of the bytes behind
    // unwiped.
    std::vector<unsigned char> bytes_;
};

std::string toBase64(const std::vector<unsigned char>& bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kBase64), '\0');
    ::sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
    // Four characters carry three bytes; the extra 3 cover a length that is not a multiple of four
    // and keep the buffer from being empty. 56 characters give room for 45 bytes, of which 40 are
    // used.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    size_t length = 0;
    const char* end = nullptr;
    // Decoding stops at the first character that is not base64 and can still report success, so
    // `end` must also have reached the end of the text; otherwise trailing characters would pass
    // unnoticed.
    if (::sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                            &end, kBase64) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::filesystem::path defaultKeyPath(const XdgEnvironment& environment) {
    auto folder = configFolder(environment);
    return folder.empty() ? folder : folder / "quillmere.key";
}

SodiumSecretProtector::SodiumSecretProtector(std::filesystem::path keyFile)
    : keyFile_(std::move(keyFile)) {}

SodiumSecretProtector::~SodiumSecretProtector() {
    ::sodium_memzero(key_.data(), key_.size());
}

// `problem` is worded to follow the key file's name in protect's message. It stays untouched for
// Loaded, Missing and an empty path, which protect rules out beforehand.
SodiumSecretProtector::KeyState SodiumSecretProtector::loadKey(std::string& problem) {
    if (haveKey_)
        return KeyState::Loaded;
    if (keyFile_.empty())
        return KeyState::Refused;
    UniqueFd fd(::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        // Just these two mean that there is no key file, which lets protect make one. Any other
        // failure is a refusal, so a key that exists but cannot be opened is not taken for a
        // missing one.
        if (errno == ENOENT || errno == ENOTDIR)
            return KeyState::Missing;
        problem = "cannot be read: " + systemReason(errno);
        return KeyState::Refused;
    }
    // Asked of the open descriptor, not of the path, so the checks and the read below concern the
    // same file even if the path is replaced in between.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        problem = "cannot be read: " + systemReason(errno);
        return KeyState::Refused;
    }
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeySize)) {
        problem = "does not hold a key";
        return KeyState::Refused;
    }
    // Whoever can read the key can read every password; whoever can change it can swap
    // in a key of their own and read the passwords protected from then on.
    if ((st.st_mode & 077) != 0) {
        // Any group or other bit leads here: mode 0640 leaves 040 after the mask, mode 0600 leaves
        // 0.
        problem =
            "can be read or changed by other users; it must be private to its owner "
            "(mode 600)";
        return KeyState::Refused;
    }
    ssize_t n = 0;
    do {
        n = ::read(fd.get(), key_.data(), key_.size());
    } while (n < 0 && errno == EINTR);
    // A short read counts as a failure too, and the part already stored is wiped, so key_ never
    // keeps half a key.
    if (n != static_cast<ssize_t>(key_.size())) {
        ::sodium_memzero(key_.data(), key_.size());
        problem = n < 0 ? "cannot be read: " + systemReason(errno) : "does not hold a key";
        return KeyState::Refused;
    }
    haveKey_ = true;
    return KeyState::Loaded;
}

// Leaves key_ alone: protect calls loadKey again afterwards, so the key in use is the one that
// stands in the file, whichever program wrote it.
void SodiumSecretProtector::makeKey() {
    makePrivateFolders(keyFile_.parent_path());
    WipedBytes fresh(kKeySize);
    ::crypto_secretbox_keygen(fresh.data());
    // When another program made the key first, that key is the one to use.
    createFileOnce(keyFile_,
                   std::string_view(reinterpret_cast<const char*>(fresh.data()), fresh.size()),
                   0600);
}

std::string SodiumSecretProtector::protect(std::string_view plain) {
    if (!sodiumReady())
        throw Error("Cannot protect the password: libsodium cannot start.");
    if (keyFile_.empty()) {
        throw Error(
            "Cannot protect the password: no folder for the key file is known "
            "(HOME is not set).");
    }
    std::string problem;
    KeyState state = loadKey(problem);
    if (state == KeyState::Missing) {
        makeKey();
        state = loadKey(problem);
    }
    if (state != KeyState::Loaded) {
        throw Error("Cannot protect the password: the key file \"" + keyFile_.string() + "\" " +
                    (state == KeyState::Missing ? "is missing" : problem) + ".");
    }
    // Nonce, authentication tag and cipher text, the last as long as the password. An empty
    // password still takes 24 + 16 + 0 = 40 bytes, 56 characters in base64.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      plain.size());
    unsigned char* nonce = sealed.data();
    ::randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    static const unsigned char kNothing = 0;  // a valid address for the empty password
    const auto* source =
        plain.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(plain.data());
    ::crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, source, plain.size(), nonce,
                            key_.data());
    return std::string(kTag) + toBase64(sealed);
}

std::optional<std::string> SodiumSecretProtector::tryUnprotect(std::string_view stored) {
    // Plain text is returned before libsodium or the key file is touched, so it works without
    // either.
    if (!stored.starts_with(kTag))
        return std::string(stored);
    stored.remove_prefix(kTag.size());
    std::string problem;
    if (!sodiumReady() || loadKey(problem) != KeyState::Loaded)
        return std::nullopt;
    auto sealed = fromBase64(stored);
    // Anything shorter than nonce and authentication tag together would make the unsigned
    // subtractions below wrap around to huge sizes.
    if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const unsigned char* nonce = sealed->data();
    const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
    size_t boxSize = sealed->size() - crypto_secretbox_NONCEBYTES;
    size_t plainSize = boxSize - crypto_secretbox_MACBYTES;
    WipedBytes plain(plainSize + 1);  // never empty, so the target address is always valid
    // The authentication tag is checked here, so a wrong key or a changed text fails instead of
    // giving garbage.
    if (::crypto_secretbox_open_easy(plain.data(), box, boxSize, nonce, key_.data()) != 0) {
        return std::nullopt;
    }
    // Uses plainSize, not plain.size(), to leave out the spare byte.
    return std::string(reinterpret_cast<const char*>(plain.data()), plainSize);
}

}  // namespace qm::platform
