// Owners for the system's handles and the memory its functions hand out, so that every
// exit path gives them back.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace qm::platform {

// A kernel handle (file, event, ...); CreateFile's INVALID_HANDLE_VALUE and a null
// handle both count as none.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

    // Closes now and reports whether the close worked (GetLastError tells why not): a
    // file promised complete must not lose a failure that shows up only here.
    bool close() { return valid() ? ::CloseHandle(std::exchange(handle_, nullptr)) != 0 : true; }

    void reset() {
        if (valid())
            ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// An open registry key.
class UniqueKey {
public:
    UniqueKey() = default;
    ~UniqueKey() { reset(); }
    UniqueKey(UniqueKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    UniqueKey& operator=(UniqueKey&& other) noexcept {
        if (this != &other) {
            reset();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }
    UniqueKey(const UniqueKey&) = delete;
    UniqueKey& operator=(const UniqueKey&) = delete;

    HKEY get() const { return key_; }
    // For the functions that open a key into an out-parameter; drops the key held.
    HKEY* receive() {
        reset();
        return &key_;
    }
    void reset() {
        if (key_ != nullptr)
            ::RegCloseKey(std::exchange(key_, nullptr));
    }

private:
    HKEY key_ = nullptr;
};

// Memory from LocalAlloc (FormatMessage, CryptProtectData) and from CoTaskMemAlloc
// (SHGetKnownFolderPath).
struct LocalFreer {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
struct CoTaskMemFreer {
    void operator()(void* memory) const { ::CoTaskMemFree(memory); }
};
template <typename T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;
template <typename T>
using CoTaskMemory = std::unique_ptr<T, CoTaskMemFreer>;

}  // namespace qm::platform
