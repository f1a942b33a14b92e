#include "platform/windows_code_page.h"

#include <windows.h>

#include "platform/encoding.h"
#include "platform/windows_wide.h"

namespace qm::platform {

namespace {

// The code pages for which WideCharToMultiByte refuses WC_NO_BEST_FIT_CHARS and the
// used-default flag (the UTF and ISO-2022 forms, GB18030, ISCII, Symbol).
bool takesNoFlags(unsigned codePage) {
    return codePage == 42 || (codePage >= 50220 && codePage <= 50229) || codePage == 54936 ||
           (codePage >= 57002 && codePage <= 57011) || codePage == 65000 || codePage == 65001;
}

std::optional<std::wstring> codePageToWide(std::string_view bytes, unsigned codePage) {
    if (bytes.empty())
        return std::wstring();
    const auto length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), needed);
    return wide;
}

}  // namespace

unsigned ansiCodePage() {
    return ::GetACP();
}

std::string codePageToUtf8(std::string_view bytes, unsigned codePage) {
    if (auto wide = codePageToWide(bytes, codePage))
        return utf8OfWide(*wide);
    return windows1252ToUtf8(bytes);  // a code page the system does not know
}

std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage) {
    if (!isValidUtf8(utf8))
        return std::nullopt;
    if (utf8.empty())
        return std::string();
    const std::wstring wide = wideOf(utf8);
    const auto length = static_cast<int>(wide.size());
    const bool plain = takesNoFlags(codePage);
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultFlag = plain ? nullptr : &usedDefault;
    const int needed = ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0,
                                             nullptr, usedDefaultFlag);
    if (needed <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), needed, nullptr,
                          usedDefaultFlag);
    if (usedDefault)
        return std::nullopt;
    // The flag is not to be had for some code pages, and a mapping may be one-way in
    // others: only text that reads back as it was counts as fitting.
    if (codePageToWide(bytes, codePage) != wide)
        return std::nullopt;
    return bytes;
}

}  // namespace qm::platform
