// Streamed LOB reads. The fake supports what a reader of whole LOBs needs: the first
// piece with both amounts 0 (read to the end), then next pieces while the answer is
// OCI_NEED_DATA. Pieces are cut at byte counts, so with a small piece limit a UTF-8
// character is split between two pieces. Text is handed out in the character set the
// call names; a call that names none (0) gets the one NLS_LANG names, and only without
// that the environment's.
#include <algorithm>
#include <cstring>

#include "fake_exports.h"
#include "fake_state.h"

using namespace fakeoci;

namespace {

size_t characters(const char* p, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

extern "C" {

sword OCILobRead2(void* svcHandle, void* errHandle, void* lobHandle, ub8* byteAmount,
                  ub8* charAmount, ub8 offset, void* buffer, ub8 bufferSize, ub1 piece,
                  void* /*context*/, void* /*callback*/, ub2 charsetId, ub1 charsetForm) {
    const auto serial = fakeoci::serialized();
    auto* svc = find<Service>(svcHandle, htype::kSvcCtx);
    auto* err = find<ErrorHandle>(errHandle, htype::kError);
    if (svc == nullptr || err == nullptr || byteAmount == nullptr || buffer == nullptr)
        return status::kInvalidHandle;
    if (const sword injected = enter("OCILobRead2", err); injected != status::kSuccess)
        return injected;
    auto* lob = find<Lob>(lobHandle, dtype::kLob);
    if (lob == nullptr || lob->content == Lob::Content::None)
        return fail(err, 22275);
    if (lob->content != Lob::Content::Blob) {
        const ub1 expected =
            lob->content == Lob::Content::Nclob ? csform::kNchar : csform::kImplicit;
        if (charsetForm != expected)
            return fail(err, 24806);
    }
    if (piece == piece::kFirst) {
        if (lob->streaming)
            return fail(err, 24804);
        const ub8 askedChars = charAmount != nullptr ? *charAmount : 0;
        if (*byteAmount != 0 || askedChars != 0 || offset == 0)
            return fail(err, 24801);
        if (lob->content == Lob::Content::Blob) {
            lob->bytes = lob->stored;
        } else {
            const Env* env = envOf(svc);
            ub2 charset = charsetId != 0 ? charsetId : nlsLangCharset();
            if (charset == 0)
                charset = lob->content == Lob::Content::Nclob ? env->ncharset : env->charset;
            lob->bytes = inCharset(lob->stored, charset);
        }
        lob->position = static_cast<size_t>(offset - 1);
        if (lob->position >= lob->bytes.size()) {
            *byteAmount = 0;
            if (charAmount != nullptr)
                *charAmount = 0;
            return status::kNoData;
        }
        lob->streaming = true;
    } else if (piece != piece::kNext || !lob->streaming) {
        return fail(err, 24801);
    }
    size_t n = std::min<size_t>(lob->bytes.size() - lob->position, bufferSize);
    if (state().lobPieceLimit > 0)
        n = std::min(n, state().lobPieceLimit);
    const char* from = lob->bytes.data() + lob->position;
    std::memcpy(buffer, from, n);
    lob->position += n;
    *byteAmount = n;
    if (charAmount != nullptr)
        *charAmount = lob->content == Lob::Content::Blob ? 0 : characters(from, n);
    if (lob->position < lob->bytes.size())
        return status::kNeedData;
    lob->streaming = false;
    return status::kSuccess;
}

}  // extern "C"
