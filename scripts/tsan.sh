#!/usr/bin/env bash
# The parallel paths under ThreadSanitizer: builds the engine's server tests with
# -fsanitize=thread (BUILD_DIR, default build-tsan; no window, Release with debug
# information) and runs the tests that use threads (the parallel run, the row stream,
# the verification's reader) against a throwaway MariaDB server. Any report of a data
# race fails the run. Needs the packages of scripts/setup.sh.
#   scripts/tsan.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build-tsan}

cmake -S "$here" -B "$build" -G Ninja -DQUILLMERE_WITH_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    >/dev/null
cmake --build "$build" -j2 --target test_engine_mysql sample_schema
# halt_on_error: the first race ends the test process, so ctest sees it fail.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure --timeout 900 \
    -R 'mysql_server_|test_engine_mysql\.(insert_path\.)?(ParallelRunTest|CopyRowsTest|VerifyRowsTest|SampleSchemaTest|KeysAndConstraintsTest|JobPoolTest)\.'
