// A library that needs another (the empty library, kept off the library path), the way
// the Oracle client needs libaio.so.1.
extern "C" int quillmere_empty_library();

extern "C" __attribute__((visibility("default"))) int quillmere_needs_missing_library() {
    return quillmere_empty_library();
}
