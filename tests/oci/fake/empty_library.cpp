// An empty shared library: the stand-in for a dependency of the client library that
// the machine lacks.
#ifdef _WIN32
#define QM_EXPORT __declspec(dllexport)
#else
#define QM_EXPORT __attribute__((visibility("default")))
#endif

extern "C" QM_EXPORT int quillmere_empty_library() {
    return 0;
}
