#!/usr/bin/env bash
# Builds the Windows package: the core and quillmere-batch.exe cross-built with MinGW-w64,
# MariaDB Connector/C (as its DLL) and SQLite from the vendor source archives, and a zip
# with the programs, the DLL, the licence texts, the help page, the sample schema and a
# README for Windows users.
#
#   scripts/windows.sh [--test] [BUILD_DIR]      (default: build-windows)
#
#   --test   also build the test suites and run them under Wine (a private Wine prefix
#            under BUILD_DIR; the MySQL tests use a native MariaDB that ctest starts)
#
#   QM_VENDOR_DIR   folder with the two source archives (default: ../shared/vendor from the
#                   project root); each is checked against its sha256 before use
#   QM_WINDOWS_DEPS_DIR   where the two libraries are built and kept (default:
#                   BUILD_DIR/deps); rebuilt only when an archive or the toolchain changes
#
# The last line printed is the path of the zip.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
run_tests=0
if [[ "${1:-}" == --test ]]; then
    run_tests=1
    shift
fi
build=${1:-$here/build-windows}
vendor=${QM_VENDOR_DIR:-$here/../shared/vendor}

die() {
    echo "windows.sh: $*" >&2
    exit 1
}

packages=(
    cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    # the sample schema is built with the sqlite3 shell of the build machine
    sqlite3
)
if ((run_tests)); then
    packages+=(wine wine64 libgtest-dev googletest mariadb-server mariadb-client openssl)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
fi

# --- the two third-party libraries, from the vendor archives ---------------------------
connector=mariadb-connector-c-3.4.1-src.tar.gz
connector_sha=2e9a6d646310cfab4480b2e5a84be0a0b70ae82d15df8eb931f41485679ea6dd
sqlite=sqlite-amalgamation-3530200.tar.gz
sqlite_sha=04f8d9cb97264a33e7ba69493dfdc6fae77e7c27e0eae8edaa802e65b1c0686d

check_archive() {
    local file=$vendor/$1 expected=$2 actual
    [[ -f "$file" ]] || die "$file not found. Set QM_VENDOR_DIR to the folder holding $1" \
        "(from the project's own download page)."
    actual=$(sha256sum "$file" | cut -d' ' -f1)
    [[ "$actual" == "$expected" ]] ||
        die "$file has sha256 $actual, expected $expected; refusing to build from it."
}
check_archive "$connector" "$connector_sha"
check_archive "$sqlite" "$sqlite_sha"

toolchain=$here/cmake/mingw-w64-x86_64.cmake
deps=${QM_WINDOWS_DEPS_DIR:-$build/deps}
# Rebuilt when an archive, the toolchain or the way they are built (recipe) changes.
recipe=3
stamp="recipe $recipe $connector_sha $sqlite_sha $(sha256sum "$toolchain" | cut -d' ' -f1)"
mkdir -p "$build"
if [[ "$(cat "$deps/.stamp" 2>/dev/null || true)" != "$stamp" ]]; then
    echo "Building Connector/C and SQLite for Windows into $deps" >&2
    rm -rf "$deps" "$build/deps-work"
    mkdir -p "$build/deps-work" "$deps/src/sqlite"
    tar -xzf "$vendor/$connector" -C "$build/deps-work"
    tar -xzf "$vendor/$sqlite" -C "$build/deps-work"
    cp "$build/deps-work/sqlite-amalgamation-3530200/"sqlite3{.c,.h,ext.h} "$deps/src/sqlite/"
    cc_src=$build/deps-work/mariadb-connector-c-3.4.1-src
    # TLS through the system's Schannel; the authentication plugins a MySQL 8 or MariaDB
    # server may ask for are built in, the rarer ones (GSSAPI, ed25519) are DLLs.
    if ! {
        cmake -S "$cc_src" -B "$build/deps-work/build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_SHARED_LINKER_FLAGS=-static \
            -DCMAKE_MODULE_LINKER_FLAGS=-static \
            -DWITH_SSL=SCHANNEL -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF -DWITH_EXTERNAL_ZLIB=OFF \
            -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC \
            -DCLIENT_PLUGIN_DIALOG=STATIC -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=STATIC &&
            cmake --build "$build/deps-work/build" -j2 &&
            cmake --install "$build/deps-work/build"
    } >"$build/deps.log" 2>&1; then
        tail -n 30 "$build/deps.log" >&2
        die "Connector/C did not build (log: $build/deps.log)"
    fi
    cp "$cc_src/COPYING.LIB" "$deps/COPYING.LIB"
    rm -rf "$build/deps-work"
    echo "$stamp" >"$deps/.stamp"
fi

# --- the program ---------------------------------------------------------------------------
with_tests=OFF
((run_tests)) && with_tests=ON
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_WINDOWS_DEPS="$deps" -DQUILLMERE_WITH_GUI=OFF \
    -DQUILLMERE_WITH_TESTS=$with_tests >&2
cmake --build "$build" -j2 >&2

# The build makes the zip (target windows_package), so it always holds what was built.
version=$(sed -n 's/^project(Quillmere VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
zip=$build/quillmere-$version-windows-x64.zip
[[ -f "$zip" ]] || die "the build made no package at $zip"

if ((run_tests)); then
    ctest --test-dir "$build" --output-on-failure --timeout 600 -j2 >&2
fi

echo "$zip"
