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
// Makes every statement whose text contains `containing` (letter case aside) fail at
// execute with ORA-`code`, as a server refuses what the user may not do (ORA-01031,
// ORA-00942) or a flashback read it cannot serve (ORA-08180, ORA-01555).
FAKEOCI_HOOK void fakeoci_refuse_sql(const char* containing, int code);
// The SCN the database is at: what DBMS_FLASHBACK.GET_SYSTEM_CHANGE_NUMBER and
// V$DATABASE.CURRENT_SCN give (4242000 when never set). A read AS OF SCN beyond it is
// ORA-08181.
FAKEOCI_HOOK void fakeoci_set_scn(long long scn);
// How many executed statements read AS OF SCN (refused ones aside), and the SCN of the
// last of them (0 when none did).
FAKEOCI_HOOK int fakeoci_as_of_reads();
FAKEOCI_HOOK long long fakeoci_last_as_of_scn();
// How often SET TRANSACTION READ ONLY was executed.
FAKEOCI_HOOK int fakeoci_read_only_transactions();
// Forgets counters, failures and refusals to come, piece limit, wording and SCN; keeps
// the services.
FAKEOCI_HOOK void fakeoci_reset();
