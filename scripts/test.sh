#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux build, then the Windows build (cross-built
# with MinGW-w64, its tests run under Wine; scripts/windows.sh). Tests that need MySQL get
# a throwaway MariaDB server that ctest starts and stops itself (scripts/mysql-server.sh).
#   scripts/test.sh [BUILD_DIR]      (the Windows build goes to BUILD_DIR-windows;
#                                     QM_SKIP_WINDOWS=1 leaves it out; the threaded tests
#                                     under ThreadSanitizer to BUILD_DIR-tsan,
#                                     QM_SKIP_TSAN=1 leaves them out)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}

"$here/scripts/setup.sh" "$build"
linux=0
ctest --test-dir "$build" --output-on-failure --timeout 600 -j2 || linux=$?

tsan=0
if [[ "${QM_SKIP_TSAN:-}" != 1 ]]; then
    echo "== The parallel paths under ThreadSanitizer (scripts/tsan.sh)"
    "$here/scripts/tsan.sh" "$build-tsan" || tsan=$?
fi

windows=0
if [[ "${QM_SKIP_WINDOWS:-}" != 1 ]]; then
    echo "== Windows build and tests (scripts/windows.sh --test)"
    "$here/scripts/windows.sh" --test "$build-windows" || windows=$?
fi

if ((linux != 0 || tsan != 0 || windows != 0)); then
    echo "test.sh: tests failed (Linux: status $linux, ThreadSanitizer: status $tsan," \
        "Windows: status $windows)" >&2
    exit 1
fi
echo "test.sh: every test passed"
