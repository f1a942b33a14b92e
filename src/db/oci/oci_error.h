// The message of a failed OCI call, as the Oracle client gives it.
#pragma once

#include <string>

#include "db/oci/oci_library.h"

namespace qm::db::oci {

// Every error record of `handle` (an error handle, or an environment handle when the
// environment itself could not be made), each as the client wrote it ("ORA-01017:
// invalid username/password; logon denied") without its closing line break, one record a
// line. When the client left no record, a text that names the call and its return code.
std::string errorText(const Functions& fn, void* handle, ub4 handleType, sword result,
                      const char* call);

}  // namespace qm::db::oci
