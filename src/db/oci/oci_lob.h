// Reading a LOB whole through its locator.
#pragma once

#include <string>
#include <vector>

#include "db/oci/oci_connection.h"

namespace qm::db::oci {

enum class LobKind { Clob, Nclob, Blob };

// Streams the LOB behind `locator` in pieces of at most `buffer.size()` bytes and gives
// its bytes: UTF-8 text for a CLOB or an NCLOB, the raw bytes for a BLOB. The text's
// character set is named in the call (AL32UTF8), not left to the client, which would
// otherwise take it from NLS_LANG. Memory beyond the result stays the size of the
// buffer, however large the LOB. Throws qm::Error with the client's message.
std::string readLob(const Connection& connection, void* locator, LobKind kind,
                    std::vector<char>& buffer);

}  // namespace qm::db::oci
