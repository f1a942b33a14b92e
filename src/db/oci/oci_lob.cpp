#include "db/oci/oci_lob.h"

#include <algorithm>

namespace qm::db::oci {

std::string readLob(const Connection& connection, void* locator, LobKind kind,
                    std::vector<char>& buffer) {
    const ub1 charsetForm = kind == LobKind::Nclob ? csform::kNchar : csform::kImplicit;
    const ub2 charsetId = kind == LobKind::Blob ? 0 : kAl32Utf8;
    std::string out;
    // Both amounts 0 with the first piece: stream to the end, one piece a call, for as
    // long as the client answers "need data".
    ub8 bytes = 0;
    ub8 chars = 0;
    ub1 piece = piece::kFirst;
    for (;;) {
        const sword result = connection.fn().lobRead2(
            connection.svc(), connection.err(), locator, &bytes, &chars, 1, buffer.data(),
            buffer.size(), piece, nullptr, nullptr, charsetId, charsetForm);
        if (result == status::kNoData)
            break;  // nothing (more) to read: an empty LOB
        if (result != status::kNeedData)
            connection.check(result, "OCILobRead2");
        // Pieces are joined as bytes: a character split between two pieces is whole again.
        out.append(buffer.data(), static_cast<size_t>(std::min<ub8>(bytes, buffer.size())));
        if (result != status::kNeedData)
            break;
        piece = piece::kNext;
        bytes = 0;
        chars = 0;
    }
    return out;
}

}  // namespace qm::db::oci
