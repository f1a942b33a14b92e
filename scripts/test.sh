#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests that need MySQL get a throwaway MariaDB
# server that ctest starts and stops itself (scripts/mysql-server.sh).
#   scripts/test.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}

"$here/scripts/setup.sh" "$build"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j2
