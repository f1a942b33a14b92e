// The system's own texts for its failure codes, for messages that say why.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace qm::platform {

// The text the system keeps for `code` (a GetLastError code or an HRESULT), in the
// user's language, without its closing line break; nothing when it has none.
std::optional<std::string> systemMessage(DWORD code);

// The text for an HRESULT: the system's text of the Windows error code it wraps (most
// failures of the file system arrive so), else of the HRESULT itself, else
// "System error 0x80004005."-style.
std::string resultReason(HRESULT result);

}  // namespace qm::platform
