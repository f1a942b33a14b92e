// A client function that needs a symbol no library of the process defines, as a real
// client's optional features need libraries a machine may lack. Loaded with lazy binding
// it costs nothing until called; with immediate binding it refuses the whole library.
#include "fake_exports.h"

extern "C" void fakeoci_symbol_no_library_defines();

extern "C" FAKEOCI_EXPORT void OCIOptionalFeatureForTests() {
    fakeoci_symbol_no_library_defines();
}
