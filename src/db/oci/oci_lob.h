// Reading a LOB whole through its locator.
#pragma once

#include <string>
#include <vector>

#include "db/oci/oci_connection.h"

namespace qm::db::oci {

// Streams the LOB behind `locator` in pieces of at most `buffer.size()` bytes and gives
// its bytes: UTF-8 text for a CLOB (`charsetForm` implicit) or an NCLOB (national), the
// raw bytes for a BLOB. Memory beyond the result stays the size of the buffer, however
// large the LOB. Throws qm::Error with the client's message.
std::string readLob(const Connection& connection, void* locator, ub1 charsetForm,
                    std::vector<char>& buffer);

}  // namespace qm::db::oci
