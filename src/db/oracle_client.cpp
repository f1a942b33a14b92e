#include "db/oracle_client.h"

#include "platform/error.h"

namespace qm::db {

// Until the run-time loaded OCI driver is in place, every real Oracle service fails the
// way a machine without the Oracle client fails.
std::unique_ptr<Session> connectOracleClient(const std::vector<std::string>& /*paramLines*/) {
    throw Error(
        "The Oracle client library could not be loaded (libclntsh.so). Install Oracle Instant "
        "Client 19 or later (Basic or Basic Light) and add its folder to the library path "
        "(LD_LIBRARY_PATH)");
}

}  // namespace qm::db
