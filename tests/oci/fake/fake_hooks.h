// Test hooks of the fake OCI client library. The driver never calls them; tests reach
// them with dlsym (GetProcAddress) on the same library file the driver loaded.
#pragma once

#ifdef _WIN32
#define FAKEOCI_HOOK extern "C" __declspec(dllexport)
#else
#define FAKEOCI_HOOK extern "C" __attribute__((visibility("default")))
#endif

// Handles and descriptors alive now.
FAKEOCI_HOOK int fakeoci_live_handles();
// Handles and descriptors that were still alive when their parent went (a statement at
// logoff, a parameter descriptor at statement release, anything at environment free):
// ones the caller should have given back itself. Counted since the last reset.
FAKEOCI_HOOK int fakeoci_leaked_handles();
// How often an OCI function was called since the last reset, by its name.
FAKEOCI_HOOK int fakeoci_calls(const char* function);
// The most bytes one streamed LOB piece carries (0: as many as the buffer holds).
FAKEOCI_HOOK void fakeoci_set_lob_piece_limit(unsigned bytes);
// Which release's wording the error texts take: 19 (the older texts) or 23 (the newer
// texts, each followed by a "Help:" line).
FAKEOCI_HOOK void fakeoci_set_release(int major);
// Makes the `nth` next call of `function` fail with ORA-`code`.
FAKEOCI_HOOK void fakeoci_fail_call(const char* function, int nth, int code);
// A connect string (alias or EZConnect text) that opens the SQLite file at `path`.
FAKEOCI_HOOK void fakeoci_register_service(const char* connect, const char* path);
// Forgets counters, failures to come, piece limit and wording; keeps the services.
FAKEOCI_HOOK void fakeoci_reset();
