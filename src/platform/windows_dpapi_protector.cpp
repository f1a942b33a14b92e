/*
 * Turns a password into tagged base64 text and back. protect seals the bytes, encodes the blob and
 * puts kTag in front; tryUnprotect goes the reverse way. The tag alone decides whether a value is
 * treated as sealed: untagged text comes back unchanged, while a tagged value that cannot be
 * decoded or opened gives nothing. OutputBlob holds the memory the system allocates for either
 * result.
 */
#include "platform/windows_dpapi_protector.h"

#include <windows.h>

#include <dpapi.h>

#include <array>
#include <vector>

#include "platform/error.h"
#include "platform/file_io.h"

namespace qm::platform {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const BYTE* bytes, size_t size) {
    std::string text;
    // Rounded up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t left = size - i;
        // Three bytes fill 24 bits, read out as four 6-bit digits; missing bytes count as zero.
        // The single byte 0x4D gives the digits 19 and 16, so "TQ==".
        const unsigned group = (unsigned(bytes[i]) << 16) |
                               (left > 1 ? unsigned(bytes[i + 1]) << 8 : 0u) |
                               (left > 2 ? unsigned(bytes[i + 2]) : 0u);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

// Strict: whole groups of four, padding only at the end, no other characters, and the
// bits a padded group leaves over all zero (so one blob has exactly one text).
std::optional<std::vector<BYTE>> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::array<int, 256> value{};
    value.fill(-1);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    std::vector<BYTE> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is looked for in the last group only: 2 for "TQ==", 1 for "TWE=". An '='
        // anywhere else reaches the table below, where it has no value, and is refused.
        const size_t padding = !last ? 0 : text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
        unsigned group = 0;
        for (size_t j = 0; j < 4; ++j) {
            int digit = 0;
            if (j < 4 - padding) {
                digit = value[static_cast<unsigned char>(text[i + j])];
                if (digit < 0)
                    return std::nullopt;
            }
            group = (group << 6) | static_cast<unsigned>(digit);
        }
        // One padding sign leaves two bytes, so the low 8 bits must be zero; two leave one byte,
        // so the low 16. "TR==" gives the group 0x4D1000 and is refused.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0))
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<BYTE>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<BYTE>(group));
    }
    return bytes;
}

// The output blob of the two functions, freed (and a plain text wiped first) on every
// path.
class OutputBlob {
public:
    OutputBlob() = default;
    ~OutputBlob() {
        if (blob_.pbData != nullptr) {
            ::SecureZeroMemory(blob_.pbData, blob_.cbData);
            ::LocalFree(blob_.pbData);
        }
    }
    OutputBlob(const OutputBlob&) = delete;
    OutputBlob& operator=(const OutputBlob&) = delete;
    // For one call per object: a second result would overwrite the pointer to the first, which
    // would then never be freed.
    DATA_BLOB* receive() { return &blob_; }
    const BYTE* data() const { return blob_.pbData; }
    size_t size() const { return blob_.cbData; }

private:
    DATA_BLOB blob_{0, nullptr};
};

DATA_BLOB inputBlob(const void* data, size_t size) {
    static BYTE nothing = 0;  // a valid address for the empty text
    // DATA_BLOB has no const pointer, hence the cast; the system functions only read their input.
    return DATA_BLOB{static_cast<DWORD>(size),
                     size == 0 ? &nothing : static_cast<BYTE*>(const_cast<void*>(data))};
}

}  // namespace

std::string DpapiSecretProtector::protect(std::string_view plain) {
    // Checked before inputBlob narrows the size to a 32-bit DWORD, which would cut a longer one
    // short.
    if (plain.size() > 0x7FFFFFFF)
        throw Error("Cannot protect the password: it is too long.");
    DATA_BLOB in = inputBlob(plain.data(), plain.size());
    OutputBlob out;
    // No prompt can ever be shown: an unattended run must not wait for one.
    if (::CryptProtectData(&in, L"Quillmere", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                           out.receive()) == 0) {
        throw Error("Cannot protect the password: " + windowsReason(::GetLastError()));
    }
    return std::string(kTag) + toBase64(out.data(), out.size());
}

std::optional<std::string> DpapiSecretProtector::tryUnprotect(std::string_view stored) {
    if (!stored.starts_with(kTag))
        return std::string(stored);
    stored.remove_prefix(kTag.size());
    const auto sealed = fromBase64(stored);
    // A tag with nothing after it decodes without error to zero bytes, so the empty result needs
    // its own check.
    if (!sealed || sealed->empty())
        return std::nullopt;
    DATA_BLOB in = inputBlob(sealed->data(), sealed->size());
    OutputBlob out;
    if (::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                             out.receive()) == 0) {
        return std::nullopt;
    }
    // The returned copy is made before out is destroyed and its buffer wiped; the explicit length
    // keeps zero bytes inside the password.
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

}  // namespace qm::platform
