// A library that needs another (the empty library, kept off the library path), the way
// the Oracle client needs libaio.so.1.
extern "C" int quillmere_empty_library();

#ifdef _WIN32
#define QM_EXPORT __declspec(dllexport)
#else
#define QM_EXPORT __attribute__((visibility("default")))
#endif

extern "C" QM_EXPORT int quillmere_needs_missing_library() {
    return quillmere_empty_library();
}
