# The test harness of the Windows build: GoogleTest compiled with the cross compiler, and
# every test program run under Wine through a wrapper of this build's own.

# GoogleTest from Debian's source package (googletest), as Debian ships no MinGW build of
# it. The C runtime as a DLL, as everything else here uses it.
set(QUILLMERE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built with the cross compiler (Debian: apt-get install googletest)")
if(NOT EXISTS "${QUILLMERE_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest's sources not found under QUILLMERE_GTEST_SOURCE_DIR="
    "\"${QUILLMERE_GTEST_SOURCE_DIR}\": install them with apt-get install googletest")
endif()
set(gtest_force_shared_crt ON CACHE INTERNAL "")
add_subdirectory(${QUILLMERE_GTEST_SOURCE_DIR}/googletest ${CMAKE_BINARY_DIR}/googletest
  EXCLUDE_FROM_ALL)
# Third-party code: its warnings are not ours to mend.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
# GoogleTest names them GTest::gtest and GTest::gtest_main itself, as find_package does.

# Every test program (and gtest_discover_tests' listing of its tests) runs through
# wine-test-run.sh: Wine in a prefix under this build folder, with Connector/C's
# DLL on the DLL search path.
set(QM_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(QM_WINE_DLL_PATH "${QUILLMERE_WINDOWS_DEPS}/lib/mariadb")
set(QM_WINE_RUN ${CMAKE_BINARY_DIR}/wine-test-run.sh)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/wine-test-run.sh.in ${QM_WINE_RUN} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QM_WINE_RUN})
# The tests are listed when ctest starts, not while building: the build then needs no
# Wine, and the listings run one right after the other in a single Wine session rather
# than minutes apart, each in a session that may be ending just then.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# One Wine session for the whole ctest run, started before the first test program and
# ended after the last: a session that a test program started itself would end at an
# unforeseen moment, or hold that test's output open.
add_test(NAME wine_server_start COMMAND ${QM_WINE_RUN} --server-start)
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server TIMEOUT 120)
add_test(NAME wine_server_stop COMMAND ${QM_WINE_RUN} --server-stop)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server TIMEOUT 60)
