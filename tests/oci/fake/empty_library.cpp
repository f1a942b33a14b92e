// An empty shared library: the stand-in for a dependency of the client library that
// the machine lacks.
extern "C" __attribute__((visibility("default"))) int quillmere_empty_library() {
    return 0;
}
