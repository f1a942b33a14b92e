#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build, test and run, then builds it.
#   scripts/setup.sh [BUILD_DIR]      (default: build)
# Safe to run again: packages already present are not fetched, the build is incremental.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # libraries
  qt6-base-dev libmariadb-dev libsodium-dev libsqlite3-dev
  # the sample schema and the throwaway MySQL server used by tests, demo and benchmarks
  sqlite3 mariadb-server mariadb-client
  # tests (openssl makes the TLS test server's certificates)
  libgtest-dev openssl
  # the window's fonts, and running it without a desktop
  fonts-wine fonts-liberation2 xvfb xauth x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2
