/*
 * Asks the shell for the user's roaming application data folder and appends the program's own
 * folder name, which is neither created nor looked for on disk.
 */
#include "platform/windows_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows_handle.h"

namespace qm::platform {

std::filesystem::path roamingDataFolder() {
    wchar_t* found = nullptr;
    const HRESULT result =
        ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &found);
    const CoTaskMemory<wchar_t> owned(found);  // to be freed even when the call failed
    // An empty base must stop here: joined with the name it would give a relative path under the
    // current folder.
    if (FAILED(result) || found == nullptr || *found == L'\0')
        return {};
    return std::filesystem::path(found) / L"Ferrowick";
}

}  // namespace qm::platform
