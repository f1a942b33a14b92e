# quillmere_test_fakes: the in-memory platform services (platform_fakes.h), for the tests
# and the benchmarks. A file of its own so that the benchmark build, which leaves the
# tests out, can include it too.
add_library(quillmere_test_fakes STATIC ${CMAKE_CURRENT_LIST_DIR}/platform_fakes.cpp)
target_include_directories(quillmere_test_fakes PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(quillmere_test_fakes PUBLIC quillmere_platform)
