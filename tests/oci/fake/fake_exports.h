// The OCI functions the fake client library exports, declared with the driver's own
// function types (src/db/oci/oci_api.h) so that the compiler holds the fake and the
// driver to the same shapes.
#pragma once

#include <cstddef>
#include <type_traits>

#include "db/oci/oci_api.h"

#ifdef _WIN32
// GetProcAddress finds a function only when the library exports it, so each declaration below
// carries this macro.
#define FAKEOCI_EXPORT __declspec(dllexport)
#else
// Keeps the symbols visible to dlsym even when the library is compiled with -fvisibility=hidden.
#define FAKEOCI_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
using qm::db::oci::sb2;
using qm::db::oci::sb4;
using qm::db::oci::sb8;
using qm::db::oci::sword;
using qm::db::oci::ub1;
using qm::db::oci::ub2;
using qm::db::oci::ub4;
using qm::db::oci::ub8;

// C linkage keeps the exported names unmangled, so a lookup by plain name finds them. It also
// rules out overloads: a definition whose parameters differ from its declaration here fails to
// compile instead of exporting a second function.
FAKEOCI_EXPORT sword OCIEnvNlsCreate(void** envp, ub4 mode, void* ctxp, void* malocfp,
                                     void* ralocfp, void* mfreefp, size_t xtramemSize,
                                     void** usrmempp, ub2 charset, ub2 ncharset);
FAKEOCI_EXPORT sword OCIHandleAlloc(const void* parent, void** handlep, ub4 type,
                                    size_t xtramemSize, void** usrmempp);
FAKEOCI_EXPORT sword OCIHandleFree(void* handle, ub4 type);
FAKEOCI_EXPORT sword OCIDescriptorAlloc(const void* parent, void** descp, ub4 type,
                                        size_t xtramemSize, void** usrmempp);
FAKEOCI_EXPORT sword OCIDescriptorFree(void* desc, ub4 type);
FAKEOCI_EXPORT sword OCIErrorGet(void* handle, ub4 recordNo, char* sqlState, sb4* errorCode,
                                 char* buffer, ub4 bufferSize, ub4 type);
// Each text comes with its own length, so none has to end in NUL. *svc is written only when the
// logon succeeds.
FAKEOCI_EXPORT sword OCILogon2(void* env, void* err, void** svc, const char* user, ub4 userLen,
                               const char* password, ub4 passwordLen, const char* connect,
                               ub4 connectLen, ub4 mode);
FAKEOCI_EXPORT sword OCILogoff(void* svc, void* err);
FAKEOCI_EXPORT sword OCIStmtPrepare2(void* svc, void** stmt, void* err, const char* sql, ub4 sqlLen,
                                     const char* key, ub4 keyLen, ub4 language, ub4 mode);
FAKEOCI_EXPORT sword OCIStmtRelease(void* stmt, void* err, const char* key, ub4 keyLen, ub4 mode);
FAKEOCI_EXPORT sword OCIStmtExecute(void* svc, void* stmt, void* err, ub4 iters, ub4 rowOffset,
                                    const void* snapIn, void* snapOut, ub4 mode);
// Takes its destinations from the defines made before it: with a width of 20, row 3 of a plain
// define lands at byte 60 of its buffer. The call can't know how long the arrays are, so rows must
// not exceed what they hold.
FAKEOCI_EXPORT sword OCIStmtFetch2(void* stmt, void* err, ub4 rows, ub2 orientation,
                                   sb4 scrollOffset, ub4 mode);
FAKEOCI_EXPORT sword OCIAttrGet(const void* handle, ub4 handleType, void* value, ub4* size,
                                ub4 attribute, void* err);
FAKEOCI_EXPORT sword OCIAttrSet(void* handle, ub4 handleType, void* value, ub4 size, ub4 attribute,
                                void* err);
// The callback travels as void* and is cast to DefineCallback inside. Call this between
// OCIDefineByPos2 in dynamic mode and the fetch: a plain define is refused with ORA-24300, and a
// dynamic one without a callback ends the fetch with ORA-24343.
FAKEOCI_EXPORT sword OCIDefineDynamic(void* define, void* err, void* context, void* callback);
FAKEOCI_EXPORT sword OCIParamGet(const void* handle, ub4 handleType, void* err, void** param,
                                 ub4 position);
// position counts from 1, and the statement must have been executed. Defining a position again
// destroys its earlier define, so a pointer kept from the first call is dead afterwards.
FAKEOCI_EXPORT sword OCIDefineByPos2(void* stmt, void** define, void* err, ub4 position,
                                     void* buffer, sb8 width, ub2 type, void* indicators,
                                     ub4* lengths, ub2* returnCodes, ub4 mode);
// offset counts from 1 and matters only for the first piece; later ones go on from the position
// kept in the LOB.
FAKEOCI_EXPORT sword OCILobRead2(void* svc, void* err, void* lob, ub8* byteAmount, ub8* charAmount,
                                 ub8 offset, void* buffer, ub8 bufferSize, ub1 piece, void* context,
                                 void* callback, ub2 charsetId, ub1 charsetForm);
}

namespace fakeoci {
namespace api = qm::db::oci;
// is_same_v compares the full pointer types, so even a lost const stops the build of a source that
// includes this header. A newly exported function needs its own line here, or a difference from
// the driver's type goes unnoticed.
static_assert(std::is_same_v<decltype(&OCIEnvNlsCreate), api::EnvNlsCreateFn>);
static_assert(std::is_same_v<decltype(&OCIHandleAlloc), api::HandleAllocFn>);
static_assert(std::is_same_v<decltype(&OCIHandleFree), api::HandleFreeFn>);
static_assert(std::is_same_v<decltype(&OCIDescriptorAlloc), api::DescriptorAllocFn>);
static_assert(std::is_same_v<decltype(&OCIDescriptorFree), api::DescriptorFreeFn>);
static_assert(std::is_same_v<decltype(&OCIErrorGet), api::ErrorGetFn>);
static_assert(std::is_same_v<decltype(&OCILogon2), api::Logon2Fn>);
static_assert(std::is_same_v<decltype(&OCILogoff), api::LogoffFn>);
static_assert(std::is_same_v<decltype(&OCIStmtPrepare2), api::StmtPrepare2Fn>);
static_assert(std::is_same_v<decltype(&OCIStmtRelease), api::StmtReleaseFn>);
static_assert(std::is_same_v<decltype(&OCIStmtExecute), api::StmtExecuteFn>);
static_assert(std::is_same_v<decltype(&OCIStmtFetch2), api::StmtFetch2Fn>);
static_assert(std::is_same_v<decltype(&OCIAttrGet), api::AttrGetFn>);
static_assert(std::is_same_v<decltype(&OCIParamGet), api::ParamGetFn>);
static_assert(std::is_same_v<decltype(&OCIAttrSet), api::AttrSetFn>);
static_assert(std::is_same_v<decltype(&OCIDefineDynamic), api::DefineDynamicFn>);
static_assert(std::is_same_v<decltype(&OCIDefineByPos2), api::DefineByPos2Fn>);
static_assert(std::is_same_v<decltype(&OCILobRead2), api::LobRead2Fn>);
}  // namespace fakeoci
