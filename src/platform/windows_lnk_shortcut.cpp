/*
 * Builds a shell link in memory through COM, saves it under a staging name beside the target and
 * then moves it into place. A failed step becomes an Error with one shared prefix, and the
 * unwinding that follows releases the interfaces and removes a staged file.
 */
#include "platform/windows_lnk_shortcut.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/system_text.h"
#include "platform/windows_com.h"
#include "platform/windows_message.h"
#include "platform/windows_staging.h"
#include "platform/windows_wide.h"

namespace qm::platform {

using Microsoft::WRL::ComPtr;

namespace {

std::string failurePrefix(const std::filesystem::path& shortcutFile) {
    return "Cannot create file \"" + utf8Of(shortcutFile) + "\". ";
}

}  // namespace

void LnkShortcutWriter::write(const std::filesystem::path& program, const std::string& arguments,
                              const std::filesystem::path& shortcutFile) {
    const std::string prefix = failurePrefix(shortcutFile);
    auto check = [&prefix](HRESULT result) {
        if (FAILED(result))
            throw Error(prefix + resultReason(result));
    };
    // Declared before the ComPtrs so that it is destroyed after them: interface pointers must be
    // released before COM is closed down.
    const ComApartment com(prefix);
    ComPtr<IShellLinkW> link;
    check(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)));
    check(link->SetPath(program.c_str()));
    check(link->SetArguments(wideOf(arguments).c_str()));
    check(link->SetWorkingDirectory(program.parent_path().c_str()));
    ComPtr<IPersistFile> file;
    check(link.As(&file));

    StagingName staged(shortcutFile, L".lnk");
    staged.markMade();  // a failed save may have left part of a file under the name
    // FALSE keeps the link object from adopting the staging name as its current file.
    check(file->Save(staged.name().c_str(), FALSE));
    // Success clears the staging mark, so the destructor deletes nothing; on failure the mark
    // stays and the staged file goes.
    if (const DWORD error = staged.moveTo(shortcutFile, true); error != 0)
        throw Error(prefix + windowsReason(error));
}

}  // namespace qm::platform
